/*
 * Drives a CLogBar through its public calls and checks what its three list models hold, when rows
 * arrive and leave, and how the lists look. Most tests take the same path: limits may be written
 * with Store, a bar is built from StoredSettings, AddRecord takes a text, a category and a
 * severity, EndTurn lets the rows join, and the models are read back cell by cell or through
 * signal spies. The settings storage is the state the tests share, so init empties it before each
 * run and limits must be stored before the bar is made. A model read before EndTurn would not yet
 * show the rows just added.
 */
#include "bars/CLogBar.h"
#include "bars/CLogModel.h"
#include "settings/CAppSettings.h"

#include <QAction>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMainWindow>
#include <QPixmap>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Compared with the whole cell, so it must match the bar's text letter for letter.
const QString kControlNote =
    u"Steuerungs-Meldungen gibt es zur Zeit noch nicht, da noch keine Steuerung im Programm vorhanden ist."_s;

// Each call opens the same storage anew. QSettings objects for one location share their values
// within a process, so a value set through one is seen by the next.
QSettings Stored()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, u"Quendrix"_s, u"Quendrix"_s);
}

// The settings as the program reads them when it makes the bar.
CAppSettings StoredSettings()
{
    return CAppSettings::Read(Stored());
}

// Takes the key without its group. It only matters to bars made afterwards, as StoredSettings is
// read when a bar is created.
void Store(const QString &name, int value)
{
    Stored().setValue(u"Settings/"_s + name, value);
}

// Reads the display text only. A cell without any gives an empty string, so a comparison with
// QString() does not tell missing data from empty text.
QString Cell(const QAbstractItemModel *model, int row, int column)
{
    return model->index(row, column).data().toString();
}

// Goes from top to bottom, so with the newest row on top the first entry is the latest one added.
QStringList Column(const QAbstractItemModel *model, int column)
{
    QStringList cells;
    for (int row = 0; row < model->rowCount(); ++row)
        cells.append(Cell(model, row, column));
    return cells;
}

// Ends the turn of the event loop: the rows added in it join their lists.
void EndTurn()
{
    // Handles the events already pending and returns without waiting for later ones.
    QCoreApplication::processEvents();
}

QStringList Headers(const QAbstractItemModel *model)
{
    QStringList headers;
    for (int column = 0; column < model->columnCount(); ++column)
        headers.append(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    return headers;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data fills the
// table for the test of the same name, which then runs once per table row and picks up its values
// with QFETCH.
class TestLogBar : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, ahead of the first init(), so the test locations are chosen before settings are
    // opened or cleared.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();

    void tabsAndColumns();
    void newestRowOnTop_data();
    void newestRowOnTop();
    void defaultLimitKeepsNewestHundred();
    void limitsReadOnceAtCreation();
    void limitsHeldToRange();
    void longTextsAreCut_data();
    void longTextsAreCut();
    void burstHoldsTheLimitExactly_data();
    void burstHoldsTheLimitExactly();
    void controlListShowsItsNoteUntilTheFirstCommand();
    void timeStampFormat();
    void severityMarksInSystemListOnly_data();
    void severityMarksInSystemListOnly();
    void rowsRecordedWhileHidden();
    void listRepaintsDuringFlood();

private:
    static QRgb MarkCentre(const QModelIndex &index);
};

// Called before each test and again before each row of a data table, so no limit stored by one run
// reaches the next. Empty storage also means that a bar gets its default limits.
void TestLogBar::init()
{
    QSettings settings = Stored();
    settings.clear();
    settings.sync();
}

void TestLogBar::tabsAndColumns()
{
    QMainWindow frame;
    // The frame is the bar's parent and deletes it when the test ends.
    auto *bar = new CLogBar(StoredSettings(), &frame);
    frame.addDockWidget(Qt::BottomDockWidgetArea, bar);
    frame.resize(800, 400);
    frame.show();
    // Section widths are checked against the viewport, which has its real size only once the
    // window has been laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    QCOMPARE(bar->windowTitle(), u"Protokolle"_s);
    QCOMPARE(bar->objectName(), u"LogBar"_s);
    QTabWidget *tabs = bar->Tabs();
    QCOMPARE(tabs->tabPosition(), QTabWidget::South);
    QVERIFY(tabs->documentMode());
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), u"Systemmeldungen"_s);
    QCOMPARE(tabs->tabText(1), u"Rückmeldungen"_s);
    QCOMPARE(tabs->tabText(2), u"Steuerung"_s);
    QVERIFY(tabs->tabIcon(0).isNull());

    // The system list has a narrow column for the mark in front, so its stamp is in column 1 and
    // its text in column 2. In the other two lists they are in columns 0 and 1.
    QCOMPARE(Headers(bar->Model(CLogBar::System)), QStringList({u" "_s, u"Datum - Uhrzeit"_s, u"Meldung"_s}));
    QCOMPARE(Headers(bar->Model(CLogBar::Feedback)), QStringList({u"Datum - Uhrzeit"_s, u"Meldung"_s}));
    QCOMPARE(Headers(bar->Model(CLogBar::Control)), QStringList({u"Datum - Uhrzeit"_s, u"Meldung"_s}));

    // The widest stamp of the year fits whole, padding included.
    const QFontMetrics metrics = bar->List(CLogBar::System)->fontMetrics();
    const int timeWidth = bar->TimeColumnWidth();
    QVERIFY(timeWidth >= metrics.horizontalAdvance(u" xx.xx.xxxx - xx:xx:xx "_s));
    // Measured again with real digits, as letters and digits differ in width. More than 4 pixels
    // must be left over.
    QVERIFY(timeWidth > metrics.horizontalAdvance(u"2026.12.28 - 20:08:08"_s) + 4);
    QHeaderView *system = bar->List(CLogBar::System)->header();
    QCOMPARE(system->sectionSize(0), 18);
    QCOMPARE(system->sectionSize(1), timeWidth);
    // The text column takes what the others leave: a viewport of 780 with a stamp column of 150
    // gives 780 - 150 - 18 = 612.
    QCOMPARE(system->sectionSize(2), bar->List(CLogBar::System)->viewport()->width() - timeWidth - 18);
    tabs->setCurrentIndex(1);
    QTreeView *list = bar->List(CLogBar::Feedback);
    QCOMPARE(list->header()->sectionSize(0), timeWidth);
    // This page was hidden until now and may get its final width only as layout events are
    // handled, so the check is repeated until it holds or times out.
    QTRY_COMPARE(list->header()->sectionSize(1), list->viewport()->width() - timeWidth);
    QVERIFY(!list->rootIsDecorated());
}

// Pairs the category given to AddRecord with the list the row must reach. Numbers outside 0 to 2,
// here 7 and -1, fall back to the system list.
void TestLogBar::newestRowOnTop_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("list");
    QTest::newRow("system") << 0 << int(CLogBar::System);
    QTest::newRow("feedback") << 1 << int(CLogBar::Feedback);
    QTest::newRow("control") << 2 << int(CLogBar::Control);
    QTest::newRow("any other category is system") << 7 << int(CLogBar::System);
    QTest::newRow("negative category is system") << -1 << int(CLogBar::System);
}

// Adds three rows within one turn, so the order must also be turned round inside a single batch.
void TestLogBar::newestRowOnTop()
{
    QFETCH(int, category);
    QFETCH(int, list);
    CLogBar bar(StoredSettings());
    bar.AddRecord(u"eins"_s, category, 0);
    bar.AddRecord(u"zwei"_s, category, 0);
    bar.AddRecord(u"drei"_s, category, 0);
    EndTurn();

    const CLogModel *model = bar.Model(CLogBar::Category(list));
    const QStringList expected{u"drei"_s, u"zwei"_s, u"eins"_s};
    QCOMPARE(Column(model, model->StampColumn() + 1), expected);
    for (int other = 0; other < 3; ++other) {
        // The untouched control list still counts one row, its note.
        if (other != list)
            QCOMPARE(bar.Model(CLogBar::Category(other))->rowCount(), other == CLogBar::Control ? 1 : 0);
    }
}

// Nothing is stored, so the default limit of 100 applies. Filling the list exactly must not remove
// anything; the next row must push out just one.
void TestLogBar::defaultLimitKeepsNewestHundred()
{
    CLogBar bar(StoredSettings());
    CLogModel *model = bar.Model(CLogBar::Feedback);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    for (int i = 1; i <= 100; ++i)
        bar.AddRecord(u"INFO %1"_s.arg(i), 1, 0);
    EndTurn();
    QCOMPARE(model->rowCount(), 100);
    QCOMPARE(removed.count(), 0);

    bar.AddRecord(u"INFO 101"_s, 1, 0);
    EndTurn();
    QCOMPARE(model->rowCount(), 100);
    QCOMPARE(removed.count(), 1);
    // Arguments 1 and 2 of rowsRemoved are the first and last row. Index 100 shows that the new
    // row goes in first: INFO 101 at the top moves INFO 1 from 99 to 100, and then it leaves.
    QCOMPARE(removed.at(0).at(1).toInt(), 100);
    QCOMPARE(removed.at(0).at(2).toInt(), 100);
    QCOMPARE(Cell(model, 0, 1), u"INFO 101"_s);
    QCOMPARE(Cell(model, 99, 1), u"INFO 2"_s);
}

void TestLogBar::limitsReadOnceAtCreation()
{
    Store(u"LogSystemRecords"_s, 10);
    Store(u"LogFeedbackRecords"_s, 1000);
    Store(u"LogControlRecords"_s, 12);
    CLogBar bar(StoredSettings());
    // Stored after the bar was made, so the limit of 10 must stay in force.
    Store(u"LogSystemRecords"_s, 20);

    QSignalSpy removed(bar.Model(CLogBar::System), &QAbstractItemModel::rowsRemoved);
    for (int i = 0; i < 30; ++i) {
        bar.AddRecord(u"Zeile %1"_s.arg(i), 0, 0);
        // Ending the turn after each row makes each one a batch of its own. The first 10 fill the
        // list and the other 20 cause one removal each; in a single turn there would be at most
        // one removal.
        EndTurn();
    }
    QCOMPARE(bar.Model(CLogBar::System)->rowCount(), 10);
    QCOMPARE(removed.count(), 20);
    QCOMPARE(Cell(bar.Model(CLogBar::System), 0, 2), u"Zeile 29"_s);
    QCOMPARE(Cell(bar.Model(CLogBar::System), 9, 2), u"Zeile 20"_s);

    for (int i = 0; i < 1001; ++i)
        bar.AddRecord(u"INFO"_s, 1, 0);
    EndTurn();
    QCOMPARE(bar.Model(CLogBar::Feedback)->rowCount(), 1000);
    QCOMPARE(bar.Model(CLogBar::Control)->Limit(), 12);
}

// Whatever the settings file holds, a list keeps 10 to 1000 rows.
void TestLogBar::limitsHeldToRange()
{
    // The largest int must come down to 1000, while 0 and -7 must rise to 10.
    Store(u"LogSystemRecords"_s, 2147483647);
    Store(u"LogFeedbackRecords"_s, 0);
    Store(u"LogControlRecords"_s, -7);
    CLogBar bar(StoredSettings());
    QCOMPARE(bar.Model(CLogBar::System)->Limit(), 1000);
    QCOMPARE(bar.Model(CLogBar::Feedback)->Limit(), 10);
    QCOMPARE(bar.Model(CLogBar::Control)->Limit(), 10);
    for (int i = 0; i < 1001; ++i)
        bar.AddRecord(u"Zeile"_s, 0, 0);
    EndTurn();
    QCOMPARE(bar.Model(CLogBar::System)->rowCount(), 1000);
}

// The limit counts UTF-16 units and the ellipsis comes on top, so a cut text is normally one unit
// longer than kMaxTextLength. In the last row a two-unit character starts at the final allowed
// unit; a plain cut would keep half of it, so the whole character goes and kMaxTextLength - 1
// units stay before the ellipsis.
void TestLogBar::longTextsAreCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString full(CLogModel::kMaxTextLength, u'x');
    QTest::newRow("at the limit") << full << full;
    QTest::newRow("one over") << full + u'y' << full + u'…';
    QTest::newRow("a megabyte") << QString(1024 * 1024, u'z')
                                << QString(CLogModel::kMaxTextLength, u'z') + u'…';
    // A character of two UTF-16 units is not split.
    QTest::newRow("no character split") << full.first(CLogModel::kMaxTextLength - 1) + u"\U0001F682"_s
                                        << full.first(CLogModel::kMaxTextLength - 1) + u'…';
}

void TestLogBar::longTextsAreCut()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    CLogBar bar(StoredSettings());
    bar.AddRecord(text, 1, 0);
    bar.AddRecord(text, 0, 2);
    EndTurn();
    QCOMPARE(Cell(bar.Model(CLogBar::Feedback), 0, 1), shown);
    QCOMPARE(Cell(bar.Model(CLogBar::System), 0, 2), shown);
}

// Each turn's rows join their list in one insert, the oldest beyond the
// limit leave in at most one removal, and the list holds exactly its limit,
// newest first, however many rows a turn brings.
void TestLogBar::burstHoldsTheLimitExactly_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QList<int>>("turns"); // rows added in each turn
    QTest::newRow("one over the limit") << int(CLogBar::Feedback) << 100 << QList<int>{101};
    QTest::newRow("exactly the limit") << int(CLogBar::Feedback) << 100 << QList<int>{100};
    QTest::newRow("many times the limit") << int(CLogBar::Feedback) << 10 << QList<int>{2500};
    QTest::newRow("the largest limit") << int(CLogBar::Feedback) << 1000 << QList<int>{3001, 1};
    // With limit 100 the turns bring 60 rows, then 60 more with 20 leaving, then nothing and no
    // signal, then 35 with 35 leaving.
    QTest::newRow("overflow spread over turns") << int(CLogBar::Feedback) << 100 << QList<int>{60, 60, 0, 35};
    QTest::newRow("system list") << int(CLogBar::System) << 10 << QList<int>{4, 25};
    // The first turn here must bring rows: with 0 the note would still stand and the row count
    // would be 1, not the expected 0.
    QTest::newRow("control list, its note gone") << int(CLogBar::Control) << 10 << QList<int>{5, 50};
}

void TestLogBar::burstHoldsTheLimitExactly()
{
    QFETCH(int, list);
    QFETCH(int, limit);
    QFETCH(QList<int>, turns);
    // Indexed by the list number, so the order must follow CLogBar::Category.
    const std::array<const char *, 3> names{"LogSystemRecords", "LogFeedbackRecords", "LogControlRecords"};
    Store(QString::fromLatin1(names[list]), limit);
    CLogBar bar(StoredSettings());
    CLogModel *model = bar.Model(CLogBar::Category(list));
    const int textColumn = model->StampColumn() + 1;

    int added = 0;
    for (const int rows : turns) {
        // New spies in each turn, so the counts cover that turn alone.
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        // Until the first line arrives the control list holds its note. It is left out of the rows
        // counted before the turn, and its going is expected as a removal of its own.
        const int note = list == CLogBar::Control && added == 0 ? 1 : 0;
        const int before = model->rowCount() - note;
        for (int i = 0; i < rows; ++i)
            bar.AddRecord(u"Zeile %1"_s.arg(added++), list, 0);
        EndTurn();

        const int shown = std::min(added, limit);
        QCOMPARE(model->rowCount(), shown);
        QCOMPARE(inserted.count(), rows > 0 ? 1 : 0);
        if (rows > 0) {
            QCOMPARE(inserted.at(0).at(1).toInt(), 0);
            // Rows that could not stay are never inserted: 2500 rows at limit 10 arrive as rows 0
            // to 9.
            QCOMPARE(inserted.at(0).at(2).toInt(), std::min(rows, limit) - 1);
        }
        const int inserts = rows > 0 ? inserted.at(0).at(2).toInt() + 1 : 0;
        // One removal if old and inserted rows together pass the limit, plus one for the note. For
        // 3001 rows at limit 1000, 0 + 1000 does not pass it, so none is due; the single row after
        // that gives 1001 and one removal.
        QCOMPARE(removed.count(), (before + inserts > limit ? 1 : 0) + (rows > 0 ? note : 0));
        // Row 0 holds the latest number and each row below it one less. After 155 rows at limit
        // 100 the list runs from Zeile 154 down to Zeile 55.
        for (int row = 0; row < shown; ++row)
            QCOMPARE(Cell(model, row, textColumn), u"Zeile %1"_s.arg(added - 1 - row));
    }
}

// The control list's note stands until the first line is sent; the list
// then holds as many sent lines as its limit.
void TestLogBar::controlListShowsItsNoteUntilTheFirstCommand()
{
    Store(u"LogControlRecords"_s, 10);
    CLogBar bar(StoredSettings());
    const CLogModel *model = bar.Model(CLogBar::Control);
    QCOMPARE(Column(model, 0), QStringList{u" "_s});
    QCOMPARE(Column(model, 1), QStringList{kControlNote});
    // A row for another list must leave the note standing.
    bar.AddRecord(u"Rückmeldung"_s, CLogBar::Feedback, 0);
    EndTurn();
    QCOMPARE(Column(model, 1), QStringList{kControlNote});

    for (int i = 0; i < 50; ++i)
        bar.AddRecord(u"SET GA NMRA %1 0 1 200"_s.arg(i), 2, 0);
    EndTurn();
    QCOMPARE(model->rowCount(), 10);
    QCOMPARE(Cell(model, 0, 1), u"SET GA NMRA 49 0 1 200"_s);
    QCOMPARE(Cell(model, 9, 1), u"SET GA NMRA 40 0 1 200"_s);
}

void TestLogBar::timeStampFormat()
{
    CLogBar bar(StoredSettings());
    // The stamp drops the milliseconds, so it can lie almost a second before the call. A row added
    // at 12:00:05.700 reads 12:00:05, which would fail against an unshifted start time.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    bar.AddRecord(u"Rückmeldung"_s, 1, 0);
    bar.AddRecord(u"System"_s, 0, 0);
    // Taken before the turn ends, so a stamp made only when the rows join could fall after it and
    // fail.
    const QDateTime after = QDateTime::currentDateTime();
    EndTurn();

    const QRegularExpression shape(u"^\\d{4}\\.\\d{2}\\.\\d{2} - \\d{2}:\\d{2}:\\d{2}$"_s);
    for (const QString &stamp :
         {Cell(bar.Model(CLogBar::Feedback), 0, 0), Cell(bar.Model(CLogBar::System), 0, 1)}) {
        QVERIFY2(shape.match(stamp).hasMatch(), qPrintable(stamp));
        const QDateTime when = QDateTime::fromString(stamp, u"yyyy.MM.dd - HH:mm:ss"_s);
        QVERIFY2(when >= before && when <= after, qPrintable(stamp));
    }
    // The mark column carries a picture and no text.
    QCOMPARE(Cell(bar.Model(CLogBar::System), 0, 0), QString());
}

// Gives the colour at the middle of a 16 by 16 mark. A missing mark or one of another size gives
// 0, which the caller turns into black with saturation 0 and so rejects.
QRgb TestLogBar::MarkCentre(const QModelIndex &index)
{
    const QPixmap mark = index.data(Qt::DecorationRole).value<QPixmap>();
    if (mark.size() != QSize(16, 16))
        return 0;
    return mark.toImage().pixel(8, 8);
}

// Only 1 and 2 have colours of their own; other values, 3 and -1 here, must show green.
void TestLogBar::severityMarksInSystemListOnly_data()
{
    QTest::addColumn<int>("severity");
    QTest::addColumn<QColor>("hue");
    QTest::newRow("0 green") << 0 << QColor(Qt::green);
    QTest::newRow("1 yellow") << 1 << QColor(Qt::yellow);
    QTest::newRow("2 red") << 2 << QColor(Qt::red);
    QTest::newRow("3 green") << 3 << QColor(Qt::green);
    QTest::newRow("-1 green") << -1 << QColor(Qt::green);
}

void TestLogBar::severityMarksInSystemListOnly()
{
    QFETCH(int, severity);
    QFETCH(QColor, hue);
    CLogBar bar(StoredSettings());
    bar.AddRecord(u"System"_s, 0, severity);
    bar.AddRecord(u"Rückmeldung"_s, 1, severity);
    bar.AddRecord(u"Steuerung"_s, 2, severity);
    EndTurn();

    const QColor mark = QColor::fromRgb(MarkCentre(bar.Model(CLogBar::System)->index(0, 0)));
    // Allows for shades: red, yellow and green have hues 0, 60 and 120, so a tolerance under 25
    // keeps them apart. Saturation is needed as well, because a grey has hue -1 and would
    // otherwise pass as red.
    QVERIFY2(qAbs(mark.hue() - hue.hue()) < 25 && mark.saturation() > 150, qPrintable(mark.name()));
    for (CLogBar::Category list : {CLogBar::Feedback, CLogBar::Control}) {
        const QAbstractItemModel *model = bar.Model(list);
        for (int column = 0; column < model->columnCount(); ++column)
            QVERIFY(!model->index(0, column).data(Qt::DecorationRole).isValid());
    }
}

// Hides the dock through its own view action, adds rows and shows it again. Recording must not
// depend on the bar being visible.
void TestLogBar::rowsRecordedWhileHidden()
{
    QMainWindow frame;
    auto *bar = new CLogBar(StoredSettings(), &frame);
    frame.addDockWidget(Qt::BottomDockWidgetArea, bar);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    bar->toggleViewAction()->trigger();
    QVERIFY(!bar->isVisible());

    bar->AddRecord(u"INFO 1 GA 1 0 1"_s, 1, 0);
    bar->AddRecord(u"Verbindung"_s, 0, 2);
    EndTurn();
    bar->toggleViewAction()->trigger();
    QVERIFY(bar->isVisible());
    QCOMPARE(Cell(bar->Model(CLogBar::Feedback), 0, 1), u"INFO 1 GA 1 0 1"_s);
    // Asks the view for its model, to show that the list itself has the row.
    QCOMPARE(bar->List(CLogBar::System)->model()->rowCount(), 1);
    QCOMPARE(Cell(bar->Model(CLogBar::System), 0, 2), u"Verbindung"_s);
}

// Painting is held back while rows pour in, but never for the whole flood.
void TestLogBar::listRepaintsDuringFlood()
{
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            // The event is only counted and goes on to the viewport, so painting runs as usual.
            return false;
        }
    } counter;
    QMainWindow frame;
    auto *bar = new CLogBar(StoredSettings(), &frame);
    frame.addDockWidget(Qt::BottomDockWidgetArea, bar);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // A list on a hidden tab gets no paint events, so its page must be in front.
    bar->Tabs()->setCurrentIndex(CLogBar::Feedback);
    // Lets the paints caused by showing the window and changing the tab pass before counting
    // starts.
    QTest::qWait(100);
    bar->List(CLogBar::Feedback)->viewport()->installEventFilter(&counter);

    QElapsedTimer flood;
    flood.start();
    // Adds 20 rows per pass for 300 ms, and processEvents in each pass gives both the new rows and
    // the repaints their chance. The count is read straight after the loop, so a list that waited
    // for the flood to end would still have 0.
    while (flood.elapsed() < 300) {
        for (int i = 0; i < 20; ++i)
            bar->AddRecord(u"INFO 1 FB 17 1"_s, 1, 0);
        QCoreApplication::processEvents();
    }
    QVERIFY(counter.paints > 0);
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestLogBar)
#include "test_logbar.moc"
