/*
 * Checks from outside how the program turns its stored phone settings into a running server, an
 * address in the status bar and log rows. Three of the tests prepare the settings store, create a
 * FixtureApp and look at what InitInstance made of it, so the store has to be ready first;
 * LoadSettings applies a later change while the program runs. The fourth leaves the program out
 * and hands CAppSettings straight to a CThrottleService whose announcer records its calls.
 */
#include "PhoneTestSupport.h"
#include "bars/CLogBar.h"
#include "bars/CLogModel.h"
#include "docview/CReplyDispatcher.h"
#include "tests/app/AppFixture.h"
#include "tests/support/RecordingContext.h"
#include "tests/support/UserSettings.h"
#include "throttleserver/CThrottleServer.h"
#include "throttleserver/CThrottleService.h"
#include "throttleserver/IServiceAnnouncer.h"

#include <QLabel>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Whether a row of the list shows the text (or, with prefix, begins with it).
bool HasRow(CLogModel *model, const QString &text, bool prefix = false)
{
    // Every cell is compared, so a caller need not know which column holds the message.
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString shown = model->data(model->index(row, column), Qt::DisplayRole).toString();
            if (prefix ? shown.startsWith(text) : shown == text)
                return true;
        }
    }
    return false;
}

quint16 FreePort()
{
    // Port 0 lets the system choose, and serverPort tells the choice. The probe's destructor
    // closes it on return, which leaves the number for the caller to bind.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

void WritePhoneSettings(bool on, quint16 port)
{
    // The store is released at the closing brace and written then, so an InitInstance or
    // LoadSettings after this call finds the values.
    const auto settings = OpenUserSettings();
    settings->setValue(u"Settings/PhoneServer"_s, on ? 1 : 0);
    settings->setValue(u"Settings/PhonePort"_s, port);
}

// Writes down what would be announced.
class RecordingAnnouncer : public IServiceAnnouncer
{
public:
    explicit RecordingAnnouncer(QStringList &calls)
        : m_calls(calls)
    {}
    void Announce(const QString &name, const QString &type, quint16 port) override
    {
        m_calls.append(name + u' ' + type + u' ' + QString::number(port));
    }
    void Withdraw() override { m_calls.append(u"withdraw"_s); }

private:
    // The announcer is handed over to the service, so the test reads the calls through its own
    // list. That list must outlive the service and is therefore declared before it.
    QStringList &m_calls;
};

} // namespace

// The program runs the phone server as its settings say, shows the address
// in the status bar and logs the phones.
class TestPhoneApp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void offByDefault()
    {
        OpenUserSettings()->clear();
        WriteServerSettings(u"127.0.0.1"_s, FreePort());
        FixtureApp app;
        QVERIFY(app.InitInstance({}));
        QVERIFY(!app.ThrottleService()->Server().IsListening());
        QVERIFY(!app.PhonePane()->isVisible());
    }

    void followsTheSettings()
    {
        OpenUserSettings()->clear();
        WriteServerSettings(u"127.0.0.1"_s, FreePort());
        const quint16 port = FreePort();
        WritePhoneSettings(true, port);
        FixtureApp app;
        QVERIFY(app.InitInstance({}));
        QVERIFY(app.PhonePane()->isVisible());
        QVERIFY2(app.PhonePane()->text().startsWith(u"Handregler: "_s) &&
                     app.PhonePane()->text().endsWith(u':' + QString::number(port)),
                 qPrintable(app.PhonePane()->text()));
        // mid(12) drops the 12 characters of "Handregler: ", so the log has to name the same
        // address and port as the status bar.
        QTRY_VERIFY(HasRow(app.LogBar()->Model(CLogBar::System),
                           u"Handregler-Server bereit unter "_s + app.PhonePane()->text().mid(12)));

        Phone phone(port);
        QVERIFY(phone.WaitFor(u"VN2.0"_s));
        QCOMPARE(phone.lines.first(), u"VN2.0"_s);
        QCOMPARE(phone.lines.at(1), u"RL0"_s);
        QTRY_VERIFY(HasRow(app.LogBar()->Model(CLogBar::Control), u"Handregler 127.0.0.1 verbunden"_s));

        // The store must hold the new value before LoadSettings runs. Switching off has to end the
        // phone's connection too, not just the listening.
        WritePhoneSettings(false, port);
        app.LoadSettings();
        QVERIFY(phone.WaitClosed());
        QVERIFY(!app.PhonePane()->isVisible());
        QVERIFY(!app.ThrottleService()->Server().IsListening());
    }

    void announcesWhileListening()
    {
        CSrcpConnection connection;
        RecordingContext context;
        CDocManager documents;
        CReplyDispatcher dispatcher(connection, documents);
        QStringList calls;
        CThrottleService service(documents, context, dispatcher, std::make_unique<RecordingAnnouncer>(calls));
        CAppSettings settings;
        settings.phoneServer = true;
        settings.phonePort = FreePort();
        service.Apply(settings);
        QVERIFY(service.Server().IsListening());
        QCOMPARE(calls.size(), 2);
        // An entry is name, type and port with spaces between; what follows "auf" in the name is
        // left open.
        QVERIFY2(calls.last().startsWith(u"Quendrix auf "_s) &&
                     calls.last().endsWith(u" _withrottle._tcp "_s + QString::number(settings.phonePort)),
                 qPrintable(calls.last()));
        service.Apply(settings); // unchanged: nothing happens
        QCOMPARE(calls.size(), 2);
        settings.phoneServer = false;
        service.Apply(settings);
        QCOMPARE(calls.last(), u"withdraw"_s);
        QVERIFY(!service.Server().IsListening());
    }

    void busyPortIsReported()
    {
        OpenUserSettings()->clear();
        WriteServerSettings(u"127.0.0.1"_s, FreePort());
        QTcpServer squatter;
        // Listens until the end of the test, so the port stays taken while the program tries it.
        QVERIFY(squatter.listen(QHostAddress::Any, 0));
        WritePhoneSettings(true, squatter.serverPort());
        FixtureApp app;
        QVERIFY(app.InitInstance({}));
        QVERIFY(!app.PhonePane()->isVisible());
        QTRY_VERIFY(HasRow(app.LogBar()->Model(CLogBar::System),
                           u"Handregler-Server: Port %1 nicht verfügbar"_s.arg(squatter.serverPort()), true));
    }
};

QTEST_MAIN(TestPhoneApp)
#include "test_phoneapp.moc"
