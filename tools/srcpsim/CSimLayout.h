#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <tuple>

// The state a command station keeps behind an SRCP 0.7.3 server:
// accessory outputs, locomotives, track power and feedback contacts.
// Commands change it and yield the information lines a server would send.
class CSimLayout
{
public:
    // Greeting sent on every port when a client connects.
    static QString Greeting();

    // Reports as an srcpd 1.1 server does: at most four functions of a
    // locomotive, and feedback only for the bus named "IB"; GET FB on any
    // other bus is answered "INFO -2".
    void ActLikeSrcpd11();
    static QString Srcpd11FeedbackBus() { return QStringLiteral("IB"); }

    // Executes one command line (without its line end) and returns the
    // information lines it causes, each without a line end. Commands that
    // are not understood, or whose numbers do not read, yield nothing.
    QStringList Execute(const QString &command);

    // Sets a feedback contact, as the layout does; returns its INFO FB line.
    QString SetFeedback(const QString &bus, int contact, int value);
    // Switches track power; returns the INFO POWER line.
    QString SetPower(bool on);

    bool PowerOn() const { return m_bPowerOn; }
    int Feedback(int contact) const;

    // The INFO lines of every locomotive and accessory output set so far and
    // of track power, as an info port gets them at connect.
    QStringList StateLines() const;
    // The INFO FB lines of the occupied contacts.
    QStringList OccupiedContacts(const QString &bus) const;

private:
    struct Loco
    {
        int direction = 1;
        int speed = 0;
        int vmax = 0;
        int f0 = 0;
        QList<int> functions;
    };

    QStringList ExecuteSet(const QStringList &words);
    QStringList ExecuteGet(const QStringList &words);
    QString LocoLine(const QString &protocol, int address, const Loco &loco) const;
    QString PowerLine() const;

    std::map<std::tuple<QString, int, int>, int> m_accessories; // (protocol, address, port) -> action
    std::map<std::pair<QString, int>, Loco> m_locos;            // (protocol, address)
    std::map<int, int> m_feedback;                              // contact -> value
    bool m_bPowerOn = false;
    int m_maxReportedFunctions = -1; // -1: all
    QString m_feedbackBus;           // empty: any name
};
