/*
 * Checks that icons looked up by id are painted at the exact device pixel size asked for rather
 * than stretched from a smaller picture. The data function pairs each id with logical sizes and
 * screen ratios, and the test compares the pixmap from ResIcon with what ResIconImage draws
 * directly at the same pixel count. A separate test makes sure the icons can be told apart and
 * that the disabled state loses opacity.
 */
#include "resources/IconIds.h"
#include "resources/Icons.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QTest>

// The program's icons are drawn by code at the size they are shown; a
// picture drawn small and blown up would look blurred on high-density
// screens and in the file manager.
class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    void drawnAtTheDevicePixelSize_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("logical");
        QTest::addColumn<qreal>("ratio");
        for (const int id : {IdiMainFrame, IdiTrackPlan, IdiLoco}) {
            QTest::addRow("%d at 16 x1", id) << id << 16 << 1.0;
            QTest::addRow("%d at 16 x1.5", id) << id << 16 << 1.5;
            QTest::addRow("%d at 16 x2", id) << id << 16 << 2.0;
            QTest::addRow("%d at 32 x2", id) << id << 32 << 2.0;
        }
    }

    void drawnAtTheDevicePixelSize()
    {
        QFETCH(int, id);
        QFETCH(int, logical);
        QFETCH(qreal, ratio);
        const QPixmap shown = ResIcon(id).pixmap(QSize(logical, logical), ratio);
        // A logical size of 16 at ratio 1.5 must give 24 pixels a side, and 32 at ratio 2 must
        // give 64.
        const int pixels = qRound(logical * ratio);
        QCOMPARE(shown.size(), QSize(pixels, pixels));
        QCOMPARE(shown.devicePixelRatio(), ratio);
        const QImage drawn = ResIconImage(id, pixels).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage shownPixels = shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // QCOMPARE on images also compares their device pixel ratios, so the ratio carried over
        // from the pixmap is taken off first.
        shownPixels.setDevicePixelRatio(1);
        QCOMPARE(shownPixels, drawn);
        if (pixels != logical) {
            const QImage blownUp = ResIconImage(id, logical)
                                       .scaled(pixels, pixels)
                                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // Both images have the same size and format here, so a difference can only come from
            // the pixels.
            QVERIFY(drawn != blownUp);
        }
    }

    void iconsDifferAndDisabledIsFainter()
    {
        const QImage plan = ResIcon(IdiTrackPlan).pixmap(32, 32).toImage();
        QVERIFY(plan != ResIcon(IdiLoco).pixmap(32, 32).toImage());
        QVERIFY(plan != ResIcon(IdiMainFrame).pixmap(32, 32).toImage());
        const QImage disabled = ResIcon(IdiTrackPlan).pixmap(QSize(32, 32), QIcon::Disabled).toImage();
        // This point must lie on a fully opaque part of the track plan icon; moving the drawing
        // away from it breaks both alpha checks.
        const QPoint inside(16, 4);
        QCOMPARE(plan.pixelColor(inside).alpha(), 255);
        QVERIFY(disabled.pixelColor(inside).alpha() < 255);
    }
};

QTEST_MAIN(TestIcons)
#include "test_icons.moc"
