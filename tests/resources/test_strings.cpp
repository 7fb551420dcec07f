/*
 * Checks the program's text table: ids are unique, texts come out as proper Unicode, and their
 * numbered fields fill as QString::arg expects. Some tests walk all ids from ResStringIds, while
 * messagesRender takes chosen messages with sample fields and compares the finished German text
 * letter by letter. Changing the wording of one of those messages therefore means changing its row
 * here.
 */
#include "resources/StringIds.h"
#include "resources/Strings.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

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
        QCOMPARE(ResString(IdsAppTitle), QStringLiteral("Quendrix"));
        // An id that is not in the table gives an empty string.
        QVERIFY(ResString(-1).isEmpty());
        // Each arg call fills the lowest numbered field still left, so 1 goes to the first field
        // and 9 to the second.
        QCOMPARE(ResString(IdsIntegerRange).arg(1).arg(9),
                 QStringLiteral("Geben Sie bitte eine ganze Zahl zwischen 1 und 9 ein."));
    }

    // Fields are "%1", "%2", ...: no text carries a printf-style field that
    // QString::arg would leave in place.
    void noPrintfFields()
    {
        // Matches forms such as %d, %5d or %.2f. The flags include a space, so a percent sign
        // followed by a space and a word starting with d would match too.
        const QRegularExpression printf(u"%[-+ #0]*[0-9]*(\\.[0-9]+)?l*[dsuxXcfeg]"_s);
        for (int id : ResStringIds())
            QVERIFY2(!printf.match(ResString(id)).hasMatch(),
                     qPrintable(u"%1: %2"_s.arg(id).arg(ResString(id))));
    }

    // The messages that carry fields, filled as the program fills them.
    void messagesRender_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("text");
        // The ids are cast to int because the type streamed into a row must be exactly that of its
        // column.
        QTest::newRow("tile") << int(IdsTileEntry) << QStringList{u"3"_s, u"12"_s} << u"Gleis x=3, y=12"_s;
        QTest::newRow("block") << int(IdsListEntry) << QStringList{u"2048"_s} << u"Rückmelder No. 2048"_s;
        QTest::newRow("link") << int(IdsLinkFirst3Way) << QStringList{u"1"_s, u"256"_s}
                              << u"1. Verknüpfung - 3-Weg-Weiche 256 mit "_s;
        QTest::newRow("link partner") << int(IdsLinkSecondSignal) << QStringList{u"7"_s} << u"Signal 7"_s;
        QTest::newRow("duplicate") << int(IdsCheckGroup) << QStringList{u"12"_s} << u"Decoder No. 12"_s;
        QTest::newRow("duplicate use")
            << int(IdsCheckTurnout) << QStringList{u"4"_s, u"9"_s} << u"Weiche (4,9)"_s;
        QTest::newRow("locomotive") << int(IdsLocoInfo) << QStringList{u"78"_s, u"M2"_s}
                                    << u"Loknummer = 78, Dekoder = M2"_s;
        // A field's own text is not read as a field.
        QTest::newRow("server named like a field")
            << int(IdsConnected) << QStringList{u"%2"_s, u"4303"_s}
            << u"Die Verbindung zum Server %2 und Port 4303 wurde aufgebaut."_s;
        QTest::newRow("port") << int(IdsCommandPortFailed) << QStringList{u"111"_s}
                              << u"Fehler beim Öffnen des Command-Ports. Fehler = 111."_s;
    }
    void messagesRender()
    {
        QFETCH(int, id);
        QFETCH(QStringList, fields);
        QFETCH(QString, text);
        QString filled = ResString(id);
        // Each row gives one or two fields. Two are filled in a single call because chained calls
        // would read the first value as a field: with %2 as the server name, the second call would
        // put 4303 there as well.
        if (fields.size() == 1)
            filled = filled.arg(fields[0]);
        else
            filled = filled.arg(fields[0], fields[1]);
        QCOMPARE(filled, text);
    }
};

QTEST_GUILESS_MAIN(TestStrings)
#include "test_strings.moc"
