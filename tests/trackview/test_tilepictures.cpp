/*
 * Checks the tile pictures of the track view against the element model. Pictures are kept as
 * strips of 32 by 32 pixel images, and an index into a strip is the state times the number of
 * directions plus the direction. One group of tests reads pixels back: which edges carry track,
 * how many pixels are red or yellow, where a route has a gap. The other asks PictureOf which strip
 * and index an element gets. The pixel tests share the CTilePictures singleton and change nothing
 * in it, so they can run in any order.
 */
#include "trackplan/CTrackElement.h"
#include "trackview/TilePicture.h"

#include <QPainter>
#include <QTest>

namespace {

// Half opacity is the limit, so a faint fringe beside the track does not count as track.
bool Opaque(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) > 128;
}

// Edges whose middle carries track in the picture.
int EdgesDrawn(const QImage &image)
{
    // The samples lie one pixel in from each side, at the middle of a 32 by 32 picture. The result
    // uses the same Edge bits as GetConnections, so the two compare directly; a vertical straight
    // gives EdgeTop | EdgeBottom.
    int edges = 0;
    if (Opaque(image, 16, 1))
        edges |= EdgeTop;
    if (Opaque(image, 16, 30))
        edges |= EdgeBottom;
    if (Opaque(image, 1, 16))
        edges |= EdgeLeft;
    if (Opaque(image, 30, 16))
        edges |= EdgeRight;
    return edges;
}

// Pixels with an alpha of 200 or less are left out, so that blended edges do not add to a count.
int CountColour(const QImage &image, const std::function<bool(QColor)> &match)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            if (c.alpha() > 200 && match(c))
                ++count;
        }
    }
    return count;
}

// Green must stay below 60 here and exceed 200 in IsYellow, so no pixel counts as both.
bool IsRed(QColor c)
{
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

bool IsYellow(QColor c)
{
    return c.red() > 200 && c.green() > 200 && c.blue() < 60;
}

// The loops over sizes, distinctness and colours visit just these strips, so a new strip has to be
// entered here to be tested.
const int kAllStrips[] = {StripStraight,       StripCurve,        StripTurnoutDiverging, StripTurnoutStraight,
                          Strip3WayStraight,   Strip3WayBranch2,  Strip3WayBranch1,      StripEnd,
                          StripTurnoutManual,  Strip3WayManual,   StripSignalStop,       StripSignalProceed,
                          StripSignalProceed2, StripSignalManual, StripCrossing};

} // namespace

class TestTilePictures : public QObject
{
    Q_OBJECT

private slots:
    void stripsHoldEveryStateAndDirection()
    {
        const CTilePictures &pictures = CTilePictures::Instance();
        QCOMPARE(&pictures, &CTilePictures::Instance());
        for (int strip : kAllStrips) {
            const int count = CTilePictures::ImageCount(strip);
            // The pictures lie side by side in one row: 32 pictures make a strip 1024 pixels wide
            // and 32 high.
            QCOMPARE(pictures.Strip(strip).width(), count * 32);
            QCOMPARE(pictures.Strip(strip).height(), 32);
            // Every state and direction has a picture of its own.
            QSet<QByteArray> distinct;
            for (int i = 0; i < count; ++i) {
                // One fixed format makes the bytes comparable, and at 4 bytes a pixel the rows
                // have no padding that could differ. The byte array takes its own copy of the
                // pixels, which it needs because the image is gone after each round.
                const QImage image = pictures.Image(strip, i).convertToFormat(QImage::Format_ARGB32);
                distinct.insert(
                    QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
            }
            // Equal pictures collapse into one entry of the set, so a smaller size means that two
            // of them look the same.
            QCOMPARE(distinct.size(), count);
        }
        // Four states times the directions: 2 for the straight, 8 for the turnout, 4 for the 3-way
        // turnout.
        QCOMPARE(CTilePictures::ImageCount(StripStraight), 8);
        QCOMPARE(CTilePictures::ImageCount(StripTurnoutDiverging), 32);
        QCOMPARE(CTilePictures::ImageCount(Strip3WayManual), 16);
        QVERIFY(pictures.Strip(StripNone).isNull());
        // The straight's indexes run from 0 to 7. The first one past the end gives a null image.
        QVERIFY(pictures.Image(StripStraight, 8).isNull());
    }

    // The track leaves each picture exactly at the edges the element
    // connects, in every direction and for every position.
    void picturesMatchConnections()
    {
        const CTilePictures &pictures = CTilePictures::Instance();
        // Counts through the kinds by number, so they have to stay contiguous from KindStraight to
        // KindCrossing.
        for (int kind = KindStraight; kind <= KindCrossing; ++kind) {
            auto element = CreateTrackElement(kind);
            for (int direction = 0; direction < element->DirectionCount(); ++direction) {
                element->SetDirection(direction);
                for (int position = 0; position < 3; ++position) {
                    // The cast is valid for this kind only after the check. For other kinds the
                    // three rounds repeat the same picture.
                    if (kind == KindTurnout)
                        static_cast<CTrackTurnout &>(*element).Switch = position;
                    const TilePicture picture = PictureOf(*element);
                    QVERIFY(picture.strip != StripNone);
                    const QImage image = pictures.Image(picture.strip, picture.index);
                    QVERIFY2(EdgesDrawn(image) == element->GetConnections(),
                             qPrintable(QStringLiteral("kind %1 direction %2").arg(kind).arg(direction)));
                }
            }
        }
    }

    void pictureOf_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<int>("strip");
        QTest::addColumn<int>("index");

        // The state is a pair of bits, 1 for occupied and 2 for marked, so 3 is both. The expected
        // index follows from it: the buffer stop has 4 directions, and state 3 with direction 2
        // gives 3 * 4 + 2 = 14. Strips are given as plain numbers, so a changed constant shows up
        // here.
        QTest::newRow("empty") << int(KindEmpty) << 0 << 0 << 0 << false << int(StripNone) << 0;
        QTest::newRow("straight vertical occupied") << int(KindStraight) << 1 << 1 << 0 << false << 105 << 3;
        QTest::newRow("curve marked") << int(KindCurve) << 3 << 2 << 0 << false << 109 << 11;
        QTest::newRow("buffer stop") << int(KindEnd) << 2 << 3 << 0 << false << 117 << 14;
        QTest::newRow("crossing") << int(KindCrossing) << 1 << 0 << 0 << false << 198 << 1;
        QTest::newRow("turnout occupied dir 5") << int(KindTurnout) << 5 << 1 << 0 << false << 110 << 13;
        QTest::newRow("turnout straight") << int(KindTurnout) << 7 << 0 << 1 << false << 112 << 7;
        // Position 1 alone would give strip 112, as in the row above; the manual flag overrides
        // it. The index still carries state and direction: 2 * 8 + 2 = 18.
        QTest::newRow("turnout manual wins") << int(KindTurnout) << 2 << 2 << 1 << true << 159 << 18;
        QTest::newRow("3-way position 0") << int(Kind3WayTurnout) << 1 << 0 << 0 << false << 114 << 1;
        QTest::newRow("3-way position 1") << int(Kind3WayTurnout) << 0 << 0 << 1 << false << 116 << 0;
        QTest::newRow("3-way position 2") << int(Kind3WayTurnout) << 3 << 1 << 2 << false << 115 << 7;
        QTest::newRow("3-way manual") << int(Kind3WayTurnout) << 3 << 0 << 2 << true << 160 << 3;
        QTest::newRow("signal stop") << int(KindSignal) << 2 << 0 << 0 << false << 167 << 2;
        QTest::newRow("signal proceed") << int(KindSignal) << 0 << 3 << 1 << false << 168 << 12;
        QTest::newRow("signal second aspect") << int(KindSignal) << 1 << 0 << 2 << false << 169 << 1;
        QTest::newRow("signal manual") << int(KindSignal) << 0 << 0 << 1 << true << 171 << 0;
    }

    void pictureOf()
    {
        QFETCH(int, kind);
        QFETCH(int, direction);
        QFETCH(int, state);
        QFETCH(int, position);
        QFETCH(bool, manual);
        QFETCH(int, strip);
        QFETCH(int, index);
        auto element = CreateTrackElement(kind);
        element->SetDirection(direction);
        element->SetOccupied(state & StateOccupied);
        element->SetMarked(state & StateMarked);
        // Fields are looked up by name because not every kind has them. An element without
        // "Switch" or "Manual" ignores these columns.
        for (int i = 0; i < element->FieldCount(); ++i) {
            const QByteArray name = element->FieldName(i);
            if (name == "Switch")
                element->SetFieldValue(i, position);
            else if (name == "Manual")
                element->SetFieldValue(i, manual);
        }
        const TilePicture picture = PictureOf(*element);
        QCOMPARE(picture.strip, strip);
        QCOMPARE(picture.index, index);
    }

    void statesColourTheTrackAndMarks()
    {
        const CTilePictures &pictures = CTilePictures::Instance();
        for (int strip : kAllStrips) {
            const int directions = CTilePictures::DirectionsOf(strip);
            const QImage plain = pictures.Image(strip, 0);
            // Direction 0 of the next state begins one full round of directions later, and the
            // marked state two rounds later.
            const QImage occupied = pictures.Image(strip, directions);
            const QImage marked = pictures.Image(strip, 2 * directions);
            // The stop signal shows red and the second proceed aspect yellow even without a state.
            // The checks below therefore ask for a growth over the plain picture, not for the mere
            // presence of the colour.
            const bool lampsRed = strip == StripSignalStop;
            QCOMPARE(CountColour(plain, IsRed) > 0, lampsRed);
            QVERIFY(CountColour(occupied, IsRed) > CountColour(plain, IsRed) + 10);
            const bool lampYellow = strip == StripSignalProceed2;
            QCOMPARE(CountColour(plain, IsYellow) > 0, lampYellow);
            QVERIFY(CountColour(marked, IsYellow) > CountColour(plain, IsYellow) + 20);
        }
    }

    void positionsLookDifferent()
    {
        const CTilePictures &pictures = CTilePictures::Instance();
        const QList<QList<int>> families = {
            {StripTurnoutDiverging, StripTurnoutStraight, StripTurnoutManual},
            {Strip3WayStraight, Strip3WayBranch1, Strip3WayBranch2, Strip3WayManual},
            {StripSignalStop, StripSignalProceed, StripSignalProceed2, StripSignalManual},
        };
        for (const QList<int> &family : families) {
            // Starting b after a compares each pair once: 3 pairs in a family of three, 6 in a
            // family of four.
            for (int a = 0; a < family.size(); ++a) {
                for (int b = a + 1; b < family.size(); ++b)
                    QVERIFY(pictures.Image(family[a], 0) != pictures.Image(family[b], 0));
            }
        }
    }

    // The routes a turnout is not set to stop short of the points, so the
    // set route reads on a black-and-white printout too. Points in the gap,
    // direction 0 (the points at the right edge).
    void setRouteReadsWithoutColour_data()
    {
        QTest::addColumn<int>("strip");
        QTest::addColumn<QList<QPoint>>("gap");
        // The three points lie on the straight, upper and lower route close to the right edge,
        // where the routes are already apart.
        const QPoint straightGap(26, 16), upperGap(27, 11), lowerGap(27, 21);
        QTest::newRow("turnout straight") << int(StripTurnoutStraight) << QList<QPoint>{upperGap};
        QTest::newRow("turnout diverging") << int(StripTurnoutDiverging) << QList<QPoint>{straightGap};
        QTest::newRow("3-way straight") << int(Strip3WayStraight) << QList<QPoint>{upperGap, lowerGap};
        QTest::newRow("3-way lower branch") << int(Strip3WayBranch1) << QList<QPoint>{straightGap, upperGap};
        QTest::newRow("3-way upper branch") << int(Strip3WayBranch2) << QList<QPoint>{straightGap, lowerGap};
    }
    void setRouteReadsWithoutColour()
    {
        QFETCH(int, strip);
        QFETCH(QList<QPoint>, gap);
        const QImage image = CTilePictures::Instance().Image(strip, 0);
        for (const QPoint &point : gap)
            QVERIFY2(!Opaque(image, point.x(), point.y()),
                     qPrintable(QStringLiteral("%1,%2").arg(point.x()).arg(point.y())));
        // Set the other way, the same place carries track.
        const int manual = CTilePictures::DirectionsOf(strip) == 8 ? StripTurnoutManual : Strip3WayManual;
        const QImage all = CTilePictures::Instance().Image(manual, 0);
        for (const QPoint &point : gap)
            QVERIFY(Opaque(all, point.x(), point.y()));
    }

    void drawPutsTheImageAtThePoint()
    {
        QImage target(64, 32, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and the empty left half is checked below.
        target.fill(Qt::transparent);
        QPainter painter(&target);
        CTilePictures::Instance().Draw(painter, QPoint(32, 0), StripStraight, 1);
        // Ends the drawing before the target is read back.
        painter.end();
        QCOMPARE(target.copy(32, 0, 32, 32), CTilePictures::Instance()
                                                 .Image(StripStraight, 1)
                                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied));
        // Nothing may spill to the left of the given point.
        QCOMPARE(EdgesDrawn(target.copy(0, 0, 32, 32)), 0);
    }
};

QTEST_MAIN(TestTilePictures)
#include "test_tilepictures.moc"
