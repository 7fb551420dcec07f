// A plan drawn, configured and saved in the program switches its turnout on
// the layout simulator: commands leave on the command port, the simulator's
// information lines come back on the info port and reach the view as the
// main frame would hand them over.

#include "TrackViewFixture.h"

#include "resources/CommandIds.h"
#include "srcp/CSrcpConnection.h"
#include "srcp/SrcpMessages.h"
#include "trackplan/CTrackPlanFile.h"
#include "widgets/CPropertyPage.h"
#include "widgets/CPropertySheet.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestTrackPlanSim : public QObject
{
    Q_OBJECT

    QProcess m_sim;
    CSrcpConnection m_connection;
    // Points into the running test's fixture and is null otherwise. Reports that arrive while it
    // is null are read from the queue and dropped.
    CTrackView *m_view = nullptr;
    QStringList m_reported; // accessory reports as "address port"

    // Empties the whole queue on each call, so a later queued call may find nothing left, which
    // does no harm.
    void Deliver()
    {
        QString line;
        while (m_connection.DequeueLine(line)) {
            const auto report = Srcp::ParseReport(Srcp::CleanLine(line));
            if (!report || !m_view)
                continue;
            // Recorded before the document sees the report, so repeated reports show up in the
            // list even when they change nothing in the plan.
            if (report->kind == SrcpKind::AccessoryState)
                m_reported.append(u"%1 %2"_s.arg(report->AccessoryAddress()).arg(report->AccessoryPort()));
            m_view->Document()->OnSrcpReport(*report);
        }
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Port 0 lets the system pick free ports. The simulator names the ones it got in its first
        // output line.
        m_sim.start(qEnvironmentVariable("QUENDRIX_BIN_DIR") + u"/quendrix-srcpsim"_s, {u"--port"_s, u"0"_s});
        QVERIFY(m_sim.waitForStarted());
        while (!m_sim.canReadLine())
            QVERIFY(m_sim.waitForReadyRead(10000));
        // Word 0 is the greeting, word 2 the command port and word 4 the info port.
        const QStringList words = QString::fromLatin1(m_sim.readLine()).simplified().split(u' ');
        QCOMPARE(words.value(0), u"listening"_s);
        const QString host = u"127.0.0.1"_s;
        QCOMPARE(m_connection.OpenPort(CSrcpConnection::Port::Command, host, words.value(2).toUInt()), 0);
        QCOMPARE(m_connection.OpenPort(CSrcpConnection::Port::Info, host, words.value(4).toUInt()), 0);
        // Queued, so Deliver runs from the event loop and not inside the connection's own emit.
        connect(&m_connection, &CSrcpConnection::LineQueued, this, &TestTrackPlanSim::Deliver,
                Qt::QueuedConnection);
    }
    void cleanupTestCase()
    {
        m_connection.CloseAll();
        m_sim.kill();
        m_sim.waitForFinished();
    }

    void drawnConfiguredSavedAndSwitched()
    {
        ViewFixture f(3, 1);
        m_view = f.view;
        f.context.sink = &m_connection;

        f.Command(IdModeTrackEditor);
        f.Command(IdToolTurnout);
        f.Click(1, 0);
        auto *turnout = f.At<CTrackTurnout>(1, 0);
        QCOMPARE(turnout->GetKind(), int(KindTurnout));

        f.Command(IdModeDigitalEditor);
        bool sheetShown = false;
        // The double click below blocks in the modal sheet's event loop, so the answer has to be
        // scheduled before it.
        QTimer::singleShot(0, qApp, [&] {
            auto *sheet = qobject_cast<CPropertySheet *>(QApplication::activeModalWidget());
            if (!sheet)
                return;
            sheetShown = true;
            QTest::mouseClick(sheet->GetPage(0)->findChild<QCheckBox *>(u"1033"_s), Qt::LeftButton, {},
                              QPoint(6, 6));
            auto *number = sheet->GetPage(0)->findChild<QLineEdit *>(u"1028"_s);
            // With the old text selected, the typed number replaces it instead of being added to
            // it.
            number->selectAll();
            QTest::keyClicks(number, u"12"_s);
            QVERIFY(sheet->SetActivePage(2)); // the test switches the real turnout
            // Waiting here keeps the event loop turning, so Deliver still runs while the sheet is
            // open.
            QTRY_VERIFY(m_reported.contains(u"12 0"_s));
            QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
        });
        f.DoubleClick(1, 0);
        QVERIFY(sheetShown);
        // The test's command, then the recorded position once more after OK.
        QTRY_COMPARE(m_reported, (QStringList{u"12 0"_s, u"12 0"_s}));
        QCOMPARE(turnout->Manual, 0);
        QCOMPARE(turnout->Number, 12);
        QVERIFY(f.doc->IsModified());

        QTemporaryDir dir;
        const QString path = dir.filePath(u"plan.gpl"_s);
        QVERIFY(f.doc->DoSave(path));
        CTrackPlan saved;
        // Loaded into a second plan, so the values compared come from the file and not from the
        // edited turnout.
        QVERIFY(CTrackPlanFile::Load(path, saved));
        const auto *again = static_cast<const CTrackTurnout *>(saved.ElementAt(1, 0));
        QCOMPARE(again->GetKind(), int(KindTurnout));
        QCOMPARE(again->Number, 12);
        QCOMPARE(again->Manual, 0);

        f.Command(IdModeOperation);
        QCOMPARE(turnout->Switch, 0);
        m_reported.clear();
        f.DoubleClick(1, 0);
        // Switch changes only when the simulator's report has come back, hence the wait. Position
        // 0 asks for port 1, and the next double click goes back to 0.
        QTRY_COMPARE(turnout->Switch, 1);
        QCOMPARE(m_reported, QStringList{u"12 1"_s});
        f.DoubleClick(1, 0);
        QTRY_COMPARE(turnout->Switch, 0);
        // The connection outlives the fixture. Cleared before the fixture goes, so a late report
        // cannot reach a destroyed view.
        m_view = nullptr;
    }
};

QTEST_MAIN(TestTrackPlanSim)
#include "test_trackplan_sim.moc"
