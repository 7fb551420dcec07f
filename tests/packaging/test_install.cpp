#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The tree `cmake --install` leaves: what a desktop needs to start Quendrix
// for a plan or a locomotive double-clicked in a file manager.
class TestInstall : public QObject
{
    Q_OBJECT

    QString m_prefix;

    QString Installed(const QString &relative) const { return m_prefix + u'/' + relative; }

    // The launcher's plain keys (no localised variants).
    static QHash<QString, QString> DesktopEntry(const QString &path)
    {
        QHash<QString, QString> keys;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return keys;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0 && !line.left(equals).contains('['))
                keys.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
        }
        return keys;
    }

    static QString CopyAs(const QString &source, const QString &target)
    {
        QFile::remove(target);
        return QFile::copy(source, target) ? target : QString();
    }

private slots:
    void initTestCase()
    {
        m_prefix = qEnvironmentVariable("QUENDRIX_INSTALL_DIR");
        QVERIFY2(QFileInfo(m_prefix).isDir(), qPrintable(m_prefix));
    }

    void programsAreInstalled_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("program") << u"bin/quendrix"_s;
        QTest::newRow("simulator") << u"bin/quendrix-srcpsim"_s;
        QTest::newRow("tool") << u"bin/quendrix-tool"_s;
    }
    void programsAreInstalled()
    {
        QFETCH(QString, program);
        const QFileInfo info(Installed(program));
        QVERIFY2(info.isFile() && info.isExecutable(), qPrintable(info.filePath()));
    }

    void launcherOpensBothFileTypes()
    {
        const QString path = Installed(u"share/applications/quendrix.desktop"_s);
        QVERIFY(QFileInfo::exists(path));
        const QHash<QString, QString> entry = DesktopEntry(path);
        QCOMPARE(entry.value(u"Exec"_s), u"quendrix %f"_s);
        QCOMPARE(entry.value(u"Icon"_s), u"quendrix"_s);
        QCOMPARE(entry.value(u"MimeType"_s).split(u';', Qt::SkipEmptyParts),
                 (QStringList{u"application/x-quendrix-plan"_s, u"application/x-quendrix-loco"_s}));

        const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed");
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(validator, {path});
        QVERIFY(validate.waitForFinished());
        QCOMPARE(QString::fromUtf8(validate.readAll()), QString());
        QCOMPARE(validate.exitCode(), 0);
    }

    void iconsAtEverySize_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("size");
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString folder = u"share/icons/hicolor/%1x%1/"_s.arg(size);
            QTest::addRow("program %d", size) << folder + u"apps/quendrix.png"_s << size;
            QTest::addRow("plan %d", size) << folder + u"mimetypes/application-x-quendrix-plan.png"_s << size;
            QTest::addRow("loco %d", size) << folder + u"mimetypes/application-x-quendrix-loco.png"_s << size;
        }
    }
    void iconsAtEverySize()
    {
        QFETCH(QString, file);
        QFETCH(int, size);
        QImageReader reader(Installed(file));
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage image = reader.read();
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.pixelColor(size / 2, size - size / 4).alpha() > 0);
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }

    // By signature as well as by extension: a plan mailed without its extension is
    // still offered to Quendrix.
    void fileTypesByNameAndSignature_data()
    {
        QTest::addColumn<QString>("example");
        QTest::addColumn<QString>("copyName");
        QTest::addColumn<QString>("type");
        QTest::newRow("plan by name") << u"demo.gpl"_s << u"a.gpl"_s << u"application/x-quendrix-plan"_s;
        QTest::newRow("plan by signature") << u"demo.gpl"_s << u"plan"_s << u"application/x-quendrix-plan"_s;
        QTest::newRow("loco by name") << u"demo.lok"_s << u"a.lok"_s << u"application/x-quendrix-loco"_s;
        QTest::newRow("loco by signature") << u"demo.lok"_s << u"loco"_s << u"application/x-quendrix-loco"_s;
        QTest::newRow("scenario is neither") << u"demo.scenario"_s << u"scenario"_s << u"text/plain"_s;
    }
    void fileTypesByNameAndSignature()
    {
        QFETCH(QString, example);
        QFETCH(QString, copyName);
        QFETCH(QString, type);
        QTemporaryDir dir;
        const QString file = CopyAs(qEnvironmentVariable("QUENDRIX_SOURCE_DIR") + u"/examples/"_s + example,
                                    dir.filePath(copyName));
        QVERIFY(!file.isEmpty());
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(file);
        QCOMPARE(mime.name(), type);
        if (type != u"text/plain"_s)
            QVERIFY(!mime.iconName().isEmpty() &&
                    QFileInfo::exists(
                        Installed(u"share/icons/hicolor/48x48/mimetypes/"_s + mime.iconName() + u".png"_s)));
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
