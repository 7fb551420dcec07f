/*
 * Checks the pictures of the toolbar commands at several screen ratios. ToolbarCommands gathers
 * the command ids from the three toolbars, and the tests ask ResToolbarIcon for each one's icon
 * and examine the pixmaps it renders. They look for the right pixel size, a picture that is not
 * blank, a distinct disabled look, real detail at higher ratios and no two buttons alike.
 */
#include "resources/Icons.h"
#include "resources/MenuIds.h"
#include "resources/Menus.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QTest>

// The toolbar pictures are painted at the size and device pixel ratio they
// are shown at: at every ratio a screen may have they are as sharp as the
// screen allows, never a small picture blown up.
class TestToolbarIcons : public QObject
{
    Q_OBJECT

private slots:
    void drawnAtTheDeviceSize_data();
    void drawnAtTheDeviceSize();
    void everyButtonLooksDifferent();
    void buttonPixmapKeepsItsSize();

private:
    static QList<int> ToolbarCommands();
};

QList<int> TestToolbarIcons::ToolbarCommands()
{
    QList<int> ids;
    for (int bar : {IdtStandard, IdtTrack, IdtMode}) {
        for (int id : ResToolbar(bar)) {
            // Entries of 0 have no icon and are left out. A command found on two toolbars is kept
            // once, since everyButtonLooksDifferent would otherwise compare it with itself and
            // fail.
            if (id != 0 && !ids.contains(id))
                ids.append(id);
        }
    }
    return ids;
}

void TestToolbarIcons::drawnAtTheDeviceSize_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<qreal>("ratio");
    for (int id : ToolbarCommands()) {
        for (qreal ratio : {1.0, 1.5, 2.0})
            QTest::addRow("%d at %g", id, ratio) << id << ratio;
    }
}

void TestToolbarIcons::drawnAtTheDeviceSize()
{
    QFETCH(int, command);
    QFETCH(qreal, ratio);
    const QIcon icon = ResToolbarIcon(command);
    QVERIFY(!icon.isNull());
    const QSize logical(16, 15);
    const QPixmap normal = icon.pixmap(logical, ratio);
    // At ratio 1.5 the 16 by 15 picture becomes 24 by 22.5, which toSize rounds to 24 by 23.
    QCOMPARE(normal.size(), (QSizeF(logical) * ratio).toSize());
    QCOMPARE(normal.devicePixelRatio(), ratio);

    const QImage image = normal.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage blank(image.size(), image.format());
    // A new QImage has uninitialized pixels, so it must be filled before it can stand for an empty
    // picture.
    blank.fill(Qt::transparent);
    QVERIFY(image != blank);

    const QImage disabled = icon.pixmap(logical, ratio, QIcon::Disabled)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The sizes are compared first, because images of different sizes would pass the next check
    // without looking any different.
    QCOMPARE(disabled.size(), image.size());
    QVERIFY(disabled != image);

    // At ratio 1 the scaled picture would be the picture itself, so the comparison makes sense
    // only above that.
    if (ratio > 1) {
        const QImage blownUp = icon.pixmap(logical, 1.0)
                                   .toImage()
                                   .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                   .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY(image != blownUp);
    }
}

void TestToolbarIcons::everyButtonLooksDifferent()
{
    const QList<int> ids = ToolbarCommands();
    QList<QImage> seen;
    for (int id : ids) {
        const QImage image = ResToolbarIcon(id).pixmap(QSize(16, 15), 1.0).toImage();
        // Images are appended in the order of ids, so seen[i] belongs to ids[i] and the message
        // can name both commands.
        for (int i = 0; i < seen.size(); ++i)
            QVERIFY2(image != seen[i], qPrintable(QStringLiteral("%1 looks like %2").arg(id).arg(ids[i])));
        seen.append(image);
    }
}

void TestToolbarIcons::buttonPixmapKeepsItsSize()
{
    for (int id : ToolbarCommands()) {
        const QPixmap button = ResToolbarIcon(id).pixmap(QSize(16, 15), 2.0);
        QCOMPARE(button.deviceIndependentSize().toSize(), QSize(16, 15));
        QCOMPARE(button.size(), QSize(32, 30));
    }
    QVERIFY(ResToolbarIcon(0).isNull());
}

QTEST_MAIN(TestToolbarIcons)
#include "test_toolbaricons.moc"
