#include "TrackViewFixture.h"

#include "resources/CTilePictures.h"
#include "resources/CommandIds.h"
#include "trackview/CPlanPainter.h"
#include "trackview/CPlanPrinter.h"
#include "trackview/TilePicture.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <limits>

namespace {

// A wheel turned over the viewport at `at`; 120 is one notch away from the
// user.
void Wheel(CTrackView *view, QPoint at, int delta, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    QWheelEvent event(QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &event);
}

QImage Opaque(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// A picture laid on a background, as the screen shows it.
QImage OnBackground(const QImage &picture, const QColor &background)
{
    QImage image(picture.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter p(&image);
    p.drawImage(0, 0, picture);
    p.end();
    return Opaque(image);
}

// The tile picture of an element painted for `pixels` device pixels a side.
QImage PaintedAt(const CTrackElement &element, int pixels)
{
    const TilePicture picture = PictureOf(element);
    const int directions = CTilePictures::DirectionsOf(picture.strip);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(pixels / 32.0, pixels / 32.0);
    CTilePictures::Paint(p, picture.strip, picture.index % directions, picture.index / directions);
    p.end();
    return image;
}

// The 32 pixel picture of an element blown up to `pixels`.
QImage BlownUp(const CTrackElement &element, int pixels)
{
    const TilePicture picture = PictureOf(element);
    return CTilePictures::Instance().Image(picture.strip, picture.index).scaled(pixels, pixels);
}

// A printout with what differs from one run to the next left out.
QByteArray Printout(CTrackView *view, const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(QStringLiteral("plan"));
    CPlanPrinter(view->Plan(), view->palette()).Print(&printer);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArrayList lines = file.readAll().split('\n');
    lines.removeIf([](const QByteArray &line) {
        return line.contains("CreationDate") || line.contains("/ID") || line.contains("uuid:") ||
               line.contains("xmp:CreateDate") || line.contains("xmp:ModifyDate") ||
               line.contains("xmp:MetadataDate");
    });
    return lines.join('\n');
}

} // namespace

// The zoom of a track plan window: clicks, the indicator pane and printing
// take no notice of it, the wheel and the commands keep it within 50 to 400
// percent, and the pictures are drawn at the size they are shown.
class TestZoom : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void clicksLandOnTheCellUnderThePointer_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("cell");
        QTest::newRow("50 %") << 50 << 16;
        QTest::newRow("100 %") << 100 << 32;
        QTest::newRow("250 %") << 250 << 80;
        QTest::newRow("400 %") << 400 << 128;
    }
    void clicksLandOnTheCellUnderThePointer()
    {
        QFETCH(int, zoom);
        QFETCH(int, cell);
        ViewFixture f(12, 8, QSize(300, 200));
        QVERIFY(QTest::qWaitForWindowExposed(f.view));
        f.view->SetZoom(zoom);
        QCOMPARE(f.view->Zoom(), zoom);
        QCOMPARE(f.view->CellSize(), cell);
        // Cell (7, 5) scrolled to 20 pixels from the corner where the plan
        // is larger than the window.
        f.view->horizontalScrollBar()->setValue(7 * cell - 20);
        f.view->verticalScrollBar()->setValue(5 * cell - 20);
        const QRect target = f.CellRect(7, 5);
        QVERIFY(f.view->viewport()->rect().contains(target));

        // Its first and last pixel belong to it, the next pixel to the next.
        QTest::mouseMove(f.view->viewport(), target.bottomRight());
        QTRY_COMPARE(f.view->IndicatorText(), QStringLiteral("8:6"));
        QCOMPARE(f.context.indicator, QStringLiteral("8:6"));
        QTest::mouseMove(f.view->viewport(), target.bottomRight() + QPoint(1, 1));
        QTRY_COMPARE(f.view->IndicatorText(), QStringLiteral("9:7"));
        QTest::mouseMove(f.view->viewport(), target.topLeft());
        QTRY_COMPARE(f.view->IndicatorText(), QStringLiteral("8:6"));

        f.Command(IdModeTrackEditor);
        f.Command(IdToolStraight);
        QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, target.topLeft());
        QCOMPARE(f.At(7, 5)->GetKind(), int(KindStraight));
        QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, target.bottomRight() + QPoint(1, 1));
        QCOMPARE(f.At(8, 6)->GetKind(), int(KindStraight));
        QCOMPARE(f.At(6, 4)->GetKind(), int(KindEmpty));
        // A double click turns the tile drawn under the pointer.
        f.DoubleClick(7, 5);
        QCOMPARE(f.At(7, 5)->GetDirection(), 1);

        // In operation mode the turnout drawn there switches.
        f.Command(IdModeOperation);
        f.Turnout(7, 5, 9);
        f.sink.lines.clear();
        f.DoubleClick(7, 5);
        QCOMPARE(f.sink.lines.size(), 1);
        QVERIFY(f.sink.lines[0].contains(QStringLiteral(" 9 ")));
    }

    // Each notch of the wheel with Ctrl held is one step; part notches add
    // up; the steps stop at 50 and 400 percent; without Ctrl the wheel
    // scrolls.
    void wheelStepsWithinTheRange_data()
    {
        QTest::addColumn<QList<int>>("turns");
        QTest::addColumn<int>("zoom");
        QTest::newRow("one notch in") << QList<int>{120} << 125;
        QTest::newRow("three notches in") << QList<int>{120, 120, 120} << 200;
        QTest::newRow("one turn of three notches") << QList<int>{360} << 200;
        QTest::newRow("far in") << QList<int>{120 * 20} << 400;
        QTest::newRow("one notch out") << QList<int>{-120} << 75;
        QTest::newRow("far out") << QList<int>{-120 * 20} << 50;
        QTest::newRow("two half notches") << QList<int>{60, 60} << 125;
        QTest::newRow("one half notch") << QList<int>{60} << 100;
        QTest::newRow("in to the end and back") << QList<int>{120 * 20, -120} << 300;
    }
    void wheelStepsWithinTheRange()
    {
        QFETCH(QList<int>, turns);
        QFETCH(int, zoom);
        ViewFixture f(40, 30, QSize(300, 200));
        for (int delta : std::as_const(turns))
            Wheel(f.view, QPoint(150, 100), delta);
        QCOMPARE(f.view->Zoom(), zoom);
        QCOMPARE(f.view->CellSize(), qRound(32 * zoom / 100.0));
        QCOMPARE(f.view->verticalScrollBar()->singleStep(), f.view->CellSize());
        QCOMPARE(f.view->verticalScrollBar()->pageStep(), 3 * f.view->CellSize());
    }

    void wheelWithoutControlScrolls()
    {
        ViewFixture f(40, 30, QSize(300, 200));
        Wheel(f.view, QPoint(150, 100), -120, Qt::NoModifier);
        QCOMPARE(f.view->Zoom(), 100);
        QVERIFY(f.view->verticalScrollBar()->value() > 0);
    }

    // The cell under the pointer stays under it.
    void wheelZoomsAboutThePointer()
    {
        ViewFixture f(40, 30, QSize(300, 200));
        QVERIFY(QTest::qWaitForWindowExposed(f.view));
        f.view->horizontalScrollBar()->setValue(400);
        f.view->verticalScrollBar()->setValue(300);
        const QPoint at(170, 90);
        QTest::mouseMove(f.view->viewport(), at);
        QTRY_VERIFY(!f.view->IndicatorText().isEmpty());
        const QString before = f.view->IndicatorText();
        for (int delta : {120, 120, -120 * 4, 120 * 2}) {
            Wheel(f.view, at, delta);
            QTest::mouseMove(f.view->viewport(), at + QPoint(1, 0));
            QTest::mouseMove(f.view->viewport(), at);
            QTRY_COMPARE(f.view->IndicatorText(), before);
        }
        QCOMPARE(f.view->Zoom(), 100);
    }

    void commandsStepWithinTheRange()
    {
        ViewFixture f(10, 6, QSize(300, 200));
        // The zooms after each of ten commands, and whether the command is
        // enabled after them.
        const auto tenTimes = [&f](int id) {
            QList<int> zooms;
            for (int i = 0; i < 10; ++i) {
                f.Command(id);
                zooms.append(f.view->Zoom());
            }
            CCmdUI ui{id};
            return std::pair(zooms, f.view->OnUpdateCommand(ui) && ui.enabled);
        };
        QCOMPARE(tenTimes(IdZoomIn),
                 std::pair(QList<int>{125, 150, 200, 250, 300, 400, 400, 400, 400, 400}, false));
        QCOMPARE(tenTimes(IdZoomOut),
                 std::pair(QList<int>{300, 250, 200, 150, 125, 100, 75, 50, 50, 50}, false));
        f.Command(IdZoomReset);
        QCOMPARE(f.view->Zoom(), 100);
    }

    void zoomNeverLeavesItsRange_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("zoom");
        QTest::newRow("below") << 10 << 50;
        QTest::newRow("zero") << 0 << 50;
        QTest::newRow("negative") << -300 << 50;
        QTest::newRow("above") << 1000 << 400;
        QTest::newRow("far above") << std::numeric_limits<int>::max() << 400;
        QTest::newRow("between steps") << 133 << 133;
    }
    void zoomNeverLeavesItsRange()
    {
        QFETCH(int, asked);
        QFETCH(int, zoom);
        ViewFixture f(10, 6, QSize(300, 200));
        f.view->SetZoom(asked);
        QCOMPARE(f.view->Zoom(), zoom);
    }

    // The largest zoom that shows the whole plan without bars, within the
    // range.
    void fitToWindow_data()
    {
        QTest::addColumn<QSize>("plan");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("whole");
        QTest::newRow("grows") << QSize(10, 6) << 125 << true;   // 40 pixel cells
        QTest::newRow("shrinks") << QSize(20, 12) << 62 << true; // 20 pixel cells
        QTest::newRow("at most 400 %") << QSize(2, 1) << 400 << true;
        QTest::newRow("at least 50 %") << QSize(100, 100) << 50 << false;
    }
    void fitToWindow()
    {
        QFETCH(QSize, plan);
        QFETCH(int, zoom);
        QFETCH(bool, whole);
        ViewFixture f(plan.width(), plan.height(), QSize(400, 300));
        f.Command(IdZoomFit);
        QCOMPARE(f.view->Zoom(), zoom);
        if (whole) {
            QTRY_COMPARE(f.view->horizontalScrollBar()->maximum(), 0);
            QCOMPARE(f.view->verticalScrollBar()->maximum(), 0);
            QVERIFY(f.view->viewport()->rect().contains(f.CellRect(plan.width() - 1, plan.height() - 1)));
        } else {
            QVERIFY(f.view->horizontalScrollBar()->maximum() > 0);
        }
    }

    // At 200 % a tile is the picture painted at 64 pixels, not the 32 pixel
    // picture blown up.
    void tilesAreDrawnAtTheirSize_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::newRow("200 %") << 200;
        QTest::newRow("250 %") << 250;
        QTest::newRow("50 %") << 50;
    }
    void tilesAreDrawnAtTheirSize()
    {
        QFETCH(int, zoom);
        ViewFixture f(4, 3, QSize(600, 450));
        f.Turnout(1, 1, 5)->SetDirection(3);
        f.Put<CTrackElement>(2, 1, KindCurve)->SetDirection(2);
        f.view->SetZoom(zoom);
        const int pixels = f.view->CellSize();
        const QColor background = f.view->palette().color(QPalette::Window);
        for (const QPoint cell : {QPoint(1, 1), QPoint(2, 1)}) {
            const CTrackElement &element = *f.At(cell.x(), cell.y());
            const QImage shown = Opaque(f.Cell(cell.x(), cell.y()));
            QCOMPARE(shown.size(), QSize(pixels, pixels));
            QCOMPARE(shown, OnBackground(PaintedAt(element, pixels), background));
            QVERIFY(shown != OnBackground(BlownUp(element, pixels), background));
        }
    }

    void printingTakesNoNoticeOfTheZoom()
    {
        QTemporaryDir dir;
        ViewFixture f(12, 8, QSize(300, 200));
        f.Turnout(1, 1, 5);
        f.Put<CTrackElement>(2, 1, KindStraight);
        const QByteArray normal = Printout(f.view, dir.filePath(QStringLiteral("100.pdf")));
        QVERIFY(normal.startsWith("%PDF"));
        f.view->SetZoom(250);
        f.view->horizontalScrollBar()->setValue(100);
        QCOMPARE(Printout(f.view, dir.filePath(QStringLiteral("250.pdf"))), normal);
        f.view->SetZoom(50);
        QCOMPARE(Printout(f.view, dir.filePath(QStringLiteral("50.pdf"))), normal);
    }
};

QTEST_MAIN(TestZoom)
#include "test_zoom.moc"
