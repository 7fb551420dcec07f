#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimer>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <vector>

// The state behind an SRCP 0.8 server in the manner of srcpd 2.1 with a
// loopback bus: bus 0 is the server, bus 1 holds accessories, locomotives,
// track power and (unless they sit on a bus of their own, bus 2) the
// feedback contacts.
//
// Every line it yields starts with a time stamp "<seconds>.<milliseconds>"
// and a code. Commands on accessories and locomotives are queued and carried
// out while track power is on; held ones run, in the server's order, when it
// comes back. Each change yields an information line for the INFO sessions.
class CSimLayout08 : public QObject
{
public:
    static constexpr int kMaxAccessory = 2048;
    static constexpr int kMaxLoco = 10239;
    static constexpr int kMaxContact = 2048;

    // feedbackBus is 1 (contacts on the device bus) or 2 (a bus of their own).
    explicit CSimLayout08(int feedbackBus, QObject *parent = nullptr);

    // Welcome line sent when a client connects.
    static QString Welcome();
    // "<seconds>.<milliseconds>" of a time in milliseconds since the epoch.
    static QString Stamp(qint64 msecs);
    // text preceded by the time stamp of now and a blank.
    static QString Stamped(const QString &text);
    // The server's line for a numbered answer without data, e.g.
    // "<stamp> 412 ERROR wrong value".
    static QString Answer(int code);

    int FeedbackBus() const { return m_feedbackBus; }

    // Information lines (without line end) are handed to sink as they arise.
    void SetInfoSink(std::function<void(const QString &)> sink) { m_sink = std::move(sink); }

    // Executes one line of a COMMAND session (without its line end) and
    // returns the answer, or an empty string where the server sends none (an
    // unknown command word).
    QString Execute(QStringView line);

    // The lines an INFO session receives right after GO: each bus's
    // description and power, every initialised locomotive and accessory, every
    // occupied contact.
    QStringList StateDump() const;

    // Changes a contact of the feedback bus as the layout does; only a change
    // is reported. Contacts outside 1..kMaxContact are ignored.
    void SetFeedback(int contact, int value);
    // Switches track power of bus 1 as "SET 1 POWER ON|OFF" does.
    void SetPower(bool on);

    bool PowerOn() const { return m_power.on; }

private:
    struct Accessory
    {
        char protocol = 0; // 0: not initialised
        int action = 0;
        int port = 0;
        qint64 initTime = 0;
        std::array<qint64, 2> portTime{}; // 0: port never switched
    };
    struct Loco
    {
        char protocol = 0;
        int version = 0;
        int steps = 0;
        int functions = 0;
        int direction = 0;
        int speed = 0;
        quint32 bits = 0;
        qint64 initTime = 0;
        qint64 time = 0;
    };
    struct LocoCommand
    {
        int address = 0;
        int direction = 0;
        int speed = 0;
        int steps = 0;
        int functions = 0;
        quint32 bits = 0;
    };
    struct AccessoryCommand
    {
        int address = 0;
        int port = 0;
        int action = 0;
        qint64 delay = 0;
    };
    struct Release
    {
        int address = 0;
        int port = 0;
        qint64 due = 0;
    };
    struct Power
    {
        bool on = false;
        QString text;
        qint64 time = 0;
    };
    struct Contact
    {
        int value = 0;
        qint64 time = 0;
    };

    int Set(int bus, QStringView group, QStringView parameter);
    QString Get(int bus, QStringView group, QStringView parameter) const;
    int Init(int bus, QStringView group, QStringView parameter);

    int SetPowerCommand(QStringView parameter);
    int EnqueueLoco(qint64 address, qint64 direction, qint64 speed, qint64 vmax, quint32 bits);
    int InitLoco(int address, char protocol, int version, int steps, int functions);
    int InitAccessory(int address, char protocol);
    int SetContact(qint64 contact, qint64 value);

    void Run();
    void RunLoco(const LocoCommand &command);
    void RunAccessory(int address, int port, int action);
    void RunDueReleases();
    void ScheduleRelease();

    QString Description(int bus) const;
    QString PowerLine() const;
    QString LocoLine(int address, const Loco &loco) const;
    QString LocoDescription(int address, const Loco &loco) const;
    QString AccessoryLine(int address, int port, const Accessory &accessory) const;
    QString AccessoryDescription(int address, const Accessory &accessory) const;
    QString ContactLine(qint64 contact) const;
    void Emit(const QString &line);

    bool HasDevices(int bus) const { return bus == 1; }
    bool HasContacts(int bus) const { return bus == m_feedbackBus; }
    int BusCount() const { return m_feedbackBus == 2 ? 2 : 1; }

    int m_feedbackBus;
    qint64 m_startTime;
    Power m_power;
    std::map<int, Accessory> m_accessories;
    std::map<int, Loco> m_locos;
    std::map<int, Contact> m_contacts;
    std::deque<LocoCommand> m_locoQueue;
    std::deque<AccessoryCommand> m_accessoryQueue;
    std::vector<Release> m_releases;
    QTimer m_releaseTimer;
    std::function<void(const QString &)> m_sink;
};
