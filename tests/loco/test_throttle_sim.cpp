#include "LocoTestSupport.h"
#include "docview/CDocManager.h"
#include "docview/CDocTemplate.h"
#include "docview/CReplyDispatcher.h"
#include "loco/CLocoView.h"
#include "loco/CSpeedSlider.h"
#include "loco/LocoDocTemplate.h"
#include "locodoc/CLocoDoc.h"
#include "srcp/CSrcpConnection.h"
#include "srcp/SrcpMessages.h"
#include "tests/support/Simulator.h"

#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <memory>

// The throttle against the layout simulator: commands go out on the command
// port, the simulator's information lines come back on the info port and
// reach the throttle through the program's dispatcher.
class TestThrottleSim : public QObject
{
    Q_OBJECT

    Simulator m_sim;
    CSrcpConnection m_connection;
    RecordingContext m_context;
    CDocManager m_documents;
    CReplyDispatcher m_dispatcher{m_connection, m_documents};
    CDocTemplate *m_template = nullptr;
    std::unique_ptr<CLocoView> m_view;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_sim.Start());
        const QString host = QStringLiteral("127.0.0.1");
        QCOMPARE(m_connection.OpenPort(CSrcpConnection::Port::Command, host, m_sim.Port(0)), 0);
        QCOMPARE(m_connection.OpenPort(CSrcpConnection::Port::Info, host, m_sim.Port(2)), 0);
        m_context.sink = &m_connection;
        m_documents.SetContext(&m_context);
        m_template = m_documents.AddDocTemplate(MakeLocoDocTemplate());
    }
    void cleanupTestCase()
    {
        if (m_view)
            m_view->GetLocoDoc()->RemoveView(m_view.get());
        m_view.reset();
        m_connection.CloseAll();
    }

    void drivesAndFollowsTheSimulator()
    {
        auto *doc = static_cast<CLocoDoc *>(m_template->AddDocument(m_template->CreateDocument()));
        CLocoData data;
        data.m_strProtocol = QStringLiteral("N1");
        data.m_nAddress = 5;
        data.m_nDecoderSteps = 28;
        data.m_nFunctions = 3;
        doc->SetData(data);
        m_view = std::make_unique<CLocoView>(doc);
        doc->AddView(m_view.get());
        m_view->OnInitialUpdate();
        m_view->show();

        QTest::mouseClick(m_view->FunctionButton(2), Qt::LeftButton);
        m_view->FunctionButton(2)->setChecked(false); // only the report may press it again
        QTRY_VERIFY(m_view->FunctionButton(2)->isChecked());

        for (int i = 0; i < 6; ++i)
            QTest::keyClick(m_view->Slider(), Qt::Key_Up);
        // A second throttle's command, as the simulator would report it to everyone.
        m_connection.SendLine(QStringLiteral("SET GL N1 5 0 14 28 0 3 0 1 0"));
        QTRY_COMPARE(m_view->Slider()->value(), -14);
        QCOMPARE(m_view->SliderPos(), -6);

        auto *power = static_cast<QPushButton *>(m_view->Control(CLocoView::IdPower));
        QTest::mouseClick(power, Qt::LeftButton);
        QTRY_COMPARE(power->text(), QStringLiteral("Strom an"));
        QVERIFY(!m_view->PowerOn());
        QTest::mouseClick(power, Qt::LeftButton);
        QTRY_COMPARE(power->text(), QStringLiteral("Strom aus"));
    }

    // "Pfeife kurz" as a momentary function: the decoder has F2 on while
    // the button is held and off once it is let go, as the simulator tells
    // everyone on its info port.
    void momentaryFunctionAtTheDecoder()
    {
        LineClient watcher(m_sim.Port(2));
        QTRY_VERIFY(!watcher.Lines().isEmpty());
        const auto f2 = [&watcher] {
            const QStringList lines = watcher.Lines().filter(QStringLiteral("INFO GL N1 7 "));
            return lines.isEmpty() ? QString() : lines.last().split(u' ').value(10);
        };
        auto *doc = static_cast<CLocoDoc *>(m_template->AddDocument(m_template->CreateDocument()));
        CLocoData data;
        data.m_strProtocol = QStringLiteral("N1");
        data.m_nAddress = 7;
        data.m_nDecoderSteps = 28;
        data.m_nFunctions = 3;
        data.m_strFunctionName[2] = QStringLiteral("Pfeife kurz");
        data.m_bMomentary[2] = 1;
        doc->SetData(data);
        CLocoView view(doc);
        doc->AddView(&view);
        view.OnInitialUpdate();
        view.show();
        QCOMPARE(view.FunctionButton(2)->Name(), QStringLiteral("Pfeife kurz"));

        QTest::mousePress(view.FunctionButton(2), Qt::LeftButton);
        QTRY_COMPARE(f2(), QStringLiteral("1"));
        QTest::mouseRelease(view.FunctionButton(2), Qt::LeftButton);
        QTRY_COMPARE(f2(), QStringLiteral("0"));
        QVERIFY(!view.FunctionButton(2)->isChecked());
        doc->RemoveView(&view);
    }
};

QTEST_MAIN(TestThrottleSim)
#include "test_throttle_sim.moc"
