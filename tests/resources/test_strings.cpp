#include "resources/Strings.h"

#include <QSet>
#include <QTest>

class TestStrings : public QObject
{
    Q_OBJECT

private slots:
    void idsAreUnique()
    {
        const QList<int> ids = ResStringIds();
        QSet<int> seen;
        for (int id : ids) {
            QVERIFY2(!seen.contains(id), qPrintable(QString::number(id)));
            seen.insert(id);
        }
    }

    void textsAreUtf8AndFormatsFill()
    {
        QCOMPARE(ResString(57344), QStringLiteral("Quendrix"));
        QVERIFY(ResString(-1).isEmpty());
        QCOMPARE(ResString(61714).arg(1).arg(9), QStringLiteral("Geben Sie bitte eine ganze Zahl zwischen 1 und 9 ein."));
    }
};

QTEST_GUILESS_MAIN(TestStrings)
#include "test_strings.moc"
