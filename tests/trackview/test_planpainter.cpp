/*
 * Checks how CPlanPainter draws a plan's cell, by painting into an image in memory and looking at
 * the pixels. Render draws the middle cell of a plan with a fixed palette, and Difference reduces
 * two such images to the box of pixels in which they disagree. Fixture ties the two together: its
 * Text draws the same cell in two edit modes, so that what remains is the address. The tests then
 * compare the position and size of that box, or single pixels, with expected values. CellsIn,
 * which maps a pixel rectangle to cells, is checked by plain numbers without drawing.
 */
#include "trackplan/CTrackPlan.h"
#include "trackview/CPlanPainter.h"
#include "trackview/TilePicture.h"

#include <QPainter>
#include <QTest>

namespace {

// Gives the roles clearly different colours, so that a sampled pixel tells which role painted it.
// They are opaque as well, which sets them apart from the transparent fill around the cell.
QPalette TestPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(10, 20, 30));
    p.setColor(QPalette::Highlight, QColor(0, 0, 200));
    p.setColor(QPalette::Button, QColor(100, 100, 100));
    p.setColor(QPalette::Light, QColor(250, 250, 250));
    p.setColor(QPalette::Dark, QColor(40, 40, 40));
    p.setColor(QPalette::HighlightedText, QColor(0, 255, 0));
    p.setColor(QPalette::WindowText, QColor(255, 0, 255));
    return p;
}

// The plan's cell (1, 1) drawn into an image of 3 x 3 cells, so text that
// leaves the cell by a pixel is still seen; `cell` units a side, `ratio`
// device pixels a unit.
QImage Render(const CTrackPlan &plan, bool printing = false, int cell = 32, qreal ratio = 1)
{
    // The size is in device pixels: a cell of 32 at ratio 1.5 gives an image of 144 by 144. The
    // painter below still works in units, because the image carries the ratio while it is painted
    // on.
    QImage image(QSizeF(3 * cell * ratio, 3 * cell * ratio).toSize(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    CPlanPainter(TestPalette(), printing, cell, ratio).Draw(painter, plan, QRect(cell, cell, cell, cell));
    painter.end();
    // Back to a ratio of one once painting has ended, so the result is a plain grid of device
    // pixels that can be set beside a render made at ratio 1.
    image.setDevicePixelRatio(1);
    return image;
}

// Bounding box of the pixels in `within` that differ between the images.
QRect Difference(const QImage &a, const QImage &b, QRect within = {})
{
    // A null rectangle stands for the whole of `a`. Both images must cover the area searched, as
    // the loops read the same coordinates from each.
    if (within.isNull())
        within = a.rect();
    // Starts null, and uniting a null rectangle with a pixel gives that pixel. Images that agree
    // therefore return an empty box, which the tests read as "nothing drawn".
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// A plan of 3 x 3 cells with the element under test in the middle, the cell that Render draws. The
// selection is cleared, so a highlight appears only where a test selects the cell itself.
struct Fixture
{
    CTrackPlan plan;
    CTrackElement *element = nullptr;

    explicit Fixture(int kind, int direction = 0)
    {
        plan.NewPlan(3, 3);
        element = plan.Place(1, 1, CreateTrackElement(kind));
        element->SetDirection(direction);
        plan.ClearSelection();
    }
    // Gives every address of the accessory the number and makes it switched
    // by number.
    void Number(int number)
    {
        // Goes through the fields by name, so one loop serves turnouts, signals and three-way
        // turnouts alike. The prefix takes in numbered variants such as Number1 and Number2;
        // NumberFB is left out because it holds a feedback contact, not an address.
        for (int i = 0; i < element->FieldCount(); ++i) {
            const QByteArray name = element->FieldName(i);
            if (name.startsWith("Number") && name != "NumberFB")
                element->SetFieldValue(i, number);
            if (name == "Manual")
                element->SetFieldValue(i, 0);
        }
    }
    // The address text alone: the cell in the digital editor minus the
    // same cell in the track editor (same background and picture).
    QRect Text(const QRect &within = {}, int cell = 32)
    {
        // The order of modes matters to callers: the plan is left in the digital editor
        // afterwards. The box is in pixels of the image, where the cell begins at (cell, cell), so
        // `within` has to be given in the same terms.
        plan.SetEditMode(ModeTrackEditor);
        const QImage without = Render(plan, false, cell);
        plan.SetEditMode(ModeDigitalEditor);
        return Difference(without, Render(plan, false, cell), within);
    }
};

} // namespace

// Test slots with a matching `_data` slot run once for each row added there. Fixed pixel numbers
// in the tests assume the default cell of 32 at ratio 1, which covers pixels 32 to 63 both ways
// within an image of 96 by 96.
class TestPlanPainter : public QObject
{
    Q_OBJECT

private slots:
    void address_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QChar>("edge");
        // One letter per direction, taken by index: T, B, L and R are the edges the address is
        // expected on. Direction 0 of a turnout gives B and direction 3 gives R.
        const QString turnoutEdges = QStringLiteral("BLTRTRBL");
        for (int d = 0; d < 8; ++d)
            QTest::addRow("turnout %d", d) << int(KindTurnout) << d << turnoutEdges[d];
        const QString signalEdges = QStringLiteral("TBLR");
        for (int d = 0; d < 4; ++d)
            QTest::addRow("signal %d", d) << int(KindSignal) << d << signalEdges[d];
    }

    // The address runs along the edge away from the branch or the signal,
    // centred on it, upward along the left and right edges.
    void address()
    {
        QFETCH(int, kind);
        QFETCH(int, direction);
        QFETCH(QChar, edge);
        Fixture f(kind, direction);
        // Four digits make the text clearly longer than it is high, so the shape of its box shows
        // which way it runs.
        f.Number(1234);
        const QRect text = f.Text();
        QVERIFY(!text.isEmpty());
        const QPoint centre(48, 48);
        const bool horizontal = edge == u'T' || edge == u'B';
        QVERIFY2(horizontal ? text.width() > text.height() : text.height() > text.width(),
                 qPrintable(QStringLiteral("%1x%2").arg(text.width()).arg(text.height())));
        // Centred along the edge (within a pixel or two of rounding).
        if (horizontal)
            QVERIFY(qAbs(text.center().x() - centre.x()) <= 2);
        else
            QVERIFY(qAbs(text.center().y() - centre.y()) <= 2);
        // Each case keeps the text within about twelve pixels of its edge. The cell ends at pixel
        // 63, so the limits of 31, 64 and 65 let glyphs stray a pixel or two beyond it.
        switch (edge.unicode()) {
        case u'T':
            QVERIFY(text.top() >= 32 && text.bottom() < 44);
            break;
        case u'B':
            QVERIFY(text.top() > 52 && text.bottom() <= 64);
            break;
        case u'L':
            QVERIFY(text.left() >= 31 && text.right() < 44);
            break;
        default:
            QVERIFY(text.left() > 52 && text.right() <= 65);
            break;
        }
    }

    void threeWayAddresses_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QRect>("wideHalf");   // where Number2 (four digits) stands
        QTest::addColumn<QRect>("narrowHalf"); // where Number1 (one digit) stands
        QTest::addColumn<bool>("horizontal");
        // The halves reach one pixel beyond the cell and leave a gap of two in the middle: top
        // covers rows 31 to 46, bottom rows 49 to 64.
        const QRect top(31, 31, 34, 16), bottom(31, 49, 34, 16), left(31, 31, 16, 34), right(49, 31, 16, 34);
        QTest::newRow("0") << 0 << top << bottom << true;
        QTest::newRow("1") << 1 << right << left << false;
        QTest::newRow("2") << 2 << bottom << top << true;
        QTest::newRow("3") << 3 << left << right << false;
    }

    // Each decoder's address stands beside the branch that decoder moves.
    void threeWayAddresses()
    {
        QFETCH(int, direction);
        QFETCH(QRect, wideHalf);
        QFETCH(QRect, narrowHalf);
        QFETCH(bool, horizontal);
        Fixture f(Kind3WayTurnout, direction);
        auto &t = static_cast<CTrack3WayTurnout &>(*f.element);
        t.Manual = 0;
        // Numbers of very different length tell the two addresses apart without reading them. If
        // they were swapped, the half expected to be wide would hold a single digit and miss the
        // 15 pixels asked for below.
        t.Number1 = 1;
        t.Number2 = 2222;
        const QRect wide = f.Text(wideHalf);
        const QRect narrow = f.Text(narrowHalf);
        QVERIFY(!wide.isEmpty() && !narrow.isEmpty());
        const int wideLength = horizontal ? wide.width() : wide.height();
        const int narrowLength = horizontal ? narrow.width() : narrow.height();
        QVERIFY2(wideLength >= 15 && narrowLength <= 8,
                 qPrintable(QStringLiteral("%1 %2").arg(wideLength).arg(narrowLength)));
    }

    void manualAccessories()
    {
        // The fixtures here do not call Number, so they rely on a newly created accessory being
        // manual.
        Fixture signal(KindSignal);
        QVERIFY(signal.Text().isEmpty()); // a manual signal writes nothing

        Fixture manual(KindTurnout);
        Fixture numbered(KindTurnout);
        static_cast<CTrackTurnout &>(*numbered.element).Manual = 0;
        static_cast<CTrackTurnout &>(*numbered.element).Number = 1;
        // "man." is wider than "1".
        QVERIFY(manual.Text().width() > numbered.Text().width() + 5);

        Fixture threeWay(Kind3WayTurnout);
        // Both halves must carry a text wider than 12 pixels, more than the 8 at most that
        // threeWayAddresses allows a single digit. So the manual mark stands at both branches.
        QVERIFY(threeWay.Text(QRect(31, 31, 34, 16)).width() > 12);
        QVERIFY(threeWay.Text(QRect(31, 49, 34, 16)).width() > 12);
    }

    void noAddressOutsideTheDigitalEditor()
    {
        Fixture f(KindTurnout);
        f.plan.SetEditMode(ModeOperation);
        // Builds the cell by hand, as window colour plus tile picture. The comparison covers the
        // whole image, so a stray pixel outside the cell would fail it too.
        QImage expected(96, 96, QImage::Format_ARGB32);
        expected.fill(Qt::transparent);
        QPainter painter(&expected);
        painter.fillRect(32, 32, 32, 32, QColor(10, 20, 30));
        const TilePicture tile = PictureOf(*f.element);
        CTilePictures::Instance().Draw(painter, QPoint(32, 32), tile.strip, tile.index);
        painter.end();
        QVERIFY(Difference(expected, Render(f.plan)).isEmpty());
    }

    void backgrounds()
    {
        // An empty tile, so that no track covers the pixels sampled for the background.
        Fixture f(KindEmpty);
        f.plan.SetEditMode(ModeTrackEditor);
        QImage image = Render(f.plan);
        QCOMPARE(image.pixelColor(40, 40), QColor(100, 100, 100)); // button face
        QCOMPARE(image.pixelColor(32, 40), QColor(250, 250, 250)); // left edge
        QCOMPARE(image.pixelColor(40, 32), QColor(250, 250, 250)); // top edge
        QCOMPARE(image.pixelColor(63, 40), QColor(40, 40, 40));    // right edge
        QCOMPARE(image.pixelColor(40, 63), QColor(40, 40, 40));    // bottom edge
        QCOMPARE(image.pixelColor(31, 31).alpha(), 0);             // nothing outside the cell

        f.plan.SelectCell(1, 1, true);
        image = Render(f.plan);
        QCOMPARE(image.pixelColor(32, 32), QColor(0, 0, 200));
        QCOMPARE(image.pixelColor(63, 63), QColor(0, 0, 200));

        // In operation mode a selected tile looks like any other.
        f.plan.SetEditMode(ModeOperation);
        // Selected again after the change of mode, so that the check does not depend on the
        // selection outlasting SetEditMode.
        f.plan.SelectCell(1, 1, true);
        image = Render(f.plan);
        QCOMPARE(image.pixelColor(32, 32), QColor(10, 20, 30));
        QCOMPARE(image.pixelColor(63, 63), QColor(10, 20, 30));
    }

    void selectedAddressUsesHighlightedText()
    {
        Fixture f(KindTurnout);
        f.plan.SetEditMode(ModeDigitalEditor);
        f.plan.SelectCell(1, 1, true);
        const QImage image = Render(f.plan);
        bool green = false;
        // Searches the bottom strip, where a turnout of direction 0 has its address. The
        // thresholds accept smoothed glyph edges, yet rule out the highlight (0, 0, 200) and the
        // normal text colour (255, 0, 255), neither of which has any green.
        for (int y = 52; y < 64 && !green; ++y) {
            for (int x = 32; x < 64 && !green; ++x)
                green = image.pixelColor(x, y).green() > 150 && image.pixelColor(x, y).red() < 80;
        }
        QVERIFY(green);
    }

    void printingLeavesBackgroundsOutAndWritesAddresses()
    {
        Fixture f(KindTurnout);
        // Operation mode shows no address on screen, so the text found below comes from printing
        // alone.
        f.plan.SetEditMode(ModeOperation);
        const QImage printed = Render(f.plan, true);
        QCOMPARE(printed.pixelColor(33, 33).alpha(), 0);
        QImage picture(96, 96, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        // On paper the picture is drawn, not copied from its bitmap.
        const TilePicture tile = PictureOf(*f.element);
        // The index counts through the directions first. With 8 directions, index 11 would split
        // into 11 % 8 = 3 and 11 / 8 = 1, the two arguments Paint takes. Paint is given no
        // position, hence the translation to the cell's corner.
        const int directions = CTilePictures::DirectionsOf(tile.strip);
        painter.translate(32, 32);
        CTilePictures::Paint(painter, tile.strip, tile.index % directions, tile.index / directions);
        painter.end();
        const QRect text = Difference(picture, printed);
        QVERIFY(!text.isEmpty());
        QVERIFY(text.top() > 52); // "man." along the bottom edge
    }

    void cellsIn()
    {
        CTrackPlan plan;
        plan.NewPlan(10, 5);
        // A rectangle that ends on a cell's last pixel must not take in the next cell, while one
        // over pixels 31 and 32 touches two.
        QCOMPARE(CPlanPainter::CellsIn(plan, QRect(0, 0, 32, 32)), QRect(0, 0, 1, 1));
        QCOMPARE(CPlanPainter::CellsIn(plan, QRect(31, 31, 2, 2)), QRect(0, 0, 2, 2));
        // Starts in column 100 / 32 = 3 and row 40 / 32 = 1, and is cut off at the plan's 10
        // columns and 5 rows, leaving 7 by 4 cells.
        QCOMPARE(CPlanPainter::CellsIn(plan, QRect(100, 40, 2000, 2000)), QRect(3, 1, 7, 4));
        QVERIFY(CPlanPainter::CellsIn(plan, QRect(400, 0, 10, 10)).isEmpty());
        QCOMPARE(CPlanPainter::CellsIn(plan, QRect(79, 80, 2, 1), 80), QRect(0, 1, 2, 1));
        // Covers pixels -20 to 15: the part left of and above the plan is dropped, and pixel 15 is
        // the last of the first cell of 16.
        QCOMPARE(CPlanPainter::CellsIn(plan, QRect(-20, -20, 36, 36), 16), QRect(0, 0, 1, 1));
        // At 16 pixels a cell, pixel 160 is column 10, the first one past the plan.
        QVERIFY(CPlanPainter::CellsIn(plan, QRect(160, 0, 10, 10), 16).isEmpty());
    }

    // Larger cells carry their addresses larger at the same place in the
    // cell: the text's box grows with the cell.
    void addressesGrowWithTheCell_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("cell");
        for (int cell : {16, 80, 128}) {
            QTest::addRow("turnout, bottom edge, %d", cell) << int(KindTurnout) << 0 << cell;
            QTest::addRow("turnout, left edge, %d", cell) << int(KindTurnout) << 1 << cell;
            QTest::addRow("signal, right edge, %d", cell) << int(KindSignal) << 3 << cell;
            QTest::addRow("three-way, %d", cell) << int(Kind3WayTurnout) << 0 << cell;
        }
    }
    void addressesGrowWithTheCell()
    {
        QFETCH(int, kind);
        QFETCH(int, direction);
        QFETCH(int, cell);
        Fixture f(kind, direction);
        f.Number(47);
        const QRect normal = f.Text();
        const QRect zoomed = f.Text({}, cell);
        QVERIFY(!normal.isEmpty() && !zoomed.isEmpty());
        const qreal scale = cell / 32.0;
        // Glyphs are laid out anew at each size: a pixel of rounding at 100 %
        // and one or two at the other size.
        const qreal slack = scale + 2;
        // The slack grows with the scale, since one pixel of rounding at 32 becomes 2.5 at a cell
        // of 80, where 4.5 pixels are allowed in all.
        const auto near = [slack](qreal a, qreal b) { return qAbs(a - b) <= slack; };
        // The whole image scales from its corner, so positions can be multiplied directly. QRect's
        // right and bottom are the last pixel inside, so one is added to get the outer edge: 63
        // becomes 64 * 2.5 = 160, where 63 * 2.5 would fall short.
        QVERIFY2(near(zoomed.left(), normal.left() * scale) && near(zoomed.top(), normal.top() * scale) &&
                     near(zoomed.right() + 1, (normal.right() + 1) * scale) &&
                     near(zoomed.bottom() + 1, (normal.bottom() + 1) * scale),
                 qPrintable(QStringLiteral("32: %1,%2 %3x%4; %5: %6,%7 %8x%9")
                                .arg(normal.x())
                                .arg(normal.y())
                                .arg(normal.width())
                                .arg(normal.height())
                                .arg(cell)
                                .arg(zoomed.x())
                                .arg(zoomed.y())
                                .arg(zoomed.width())
                                .arg(zoomed.height())));
    }

    // Tiles, edges, highlights and texts are drawn in device pixels: a cell
    // of 32 units at two device pixels a unit is the cell of 64 pixels, not
    // the cell of 32 pixels blown up.
    void drawnInDevicePixels_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("cell");
        QTest::addColumn<qreal>("ratio");
        for (int mode : {int(ModeOperation), int(ModeTrackEditor), int(ModeDigitalEditor)}) {
            QTest::addRow("mode %d, 32 at 2", mode) << mode << 32 << 2.0;
            QTest::addRow("mode %d, 40 at 2", mode) << mode << 40 << 2.0;
            QTest::addRow("mode %d, 16 at 2", mode) << mode << 16 << 2.0;
            // A ratio that is not whole: 32 * 1.5 makes a cell of 48 pixels.
            QTest::addRow("mode %d, 32 at 1.5", mode) << mode << 32 << 1.5;
        }
    }
    void drawnInDevicePixels()
    {
        QFETCH(int, mode);
        QFETCH(int, cell);
        QFETCH(qreal, ratio);
        for (int kind : {int(KindTurnout), int(Kind3WayTurnout), int(KindSignal), int(KindCurve)}) {
            Fixture f(kind, 1);
            f.element->SetOccupied(true);
            f.plan.SetEditMode(uint16_t(mode));
            // The turnout is drawn selected and the other kinds are not, which brings both
            // backgrounds into the comparison.
            f.plan.SelectCell(1, 1, kind == KindTurnout);
            const int pixels = qRound(cell * ratio);
            const QImage device = Render(f.plan, false, cell, ratio);
            QCOMPARE(device, Render(f.plan, false, pixels));
            // Equality with the larger cell would also hold if both were enlarged from a small
            // bitmap. The render at ratio 1, stretched to the same size, must therefore differ
            // somewhere inside the cell.
            const QImage blownUp = Render(f.plan, false, cell).scaled(device.size());
            QVERIFY(Difference(device, blownUp, QRect(pixels, pixels, pixels, pixels)).isValid());
        }
    }
};

// Supplies the application object that drawing text needs and runs the slots. The moc output is
// included after it because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPlanPainter)
#include "test_planpainter.moc"
