#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

// A script of layout events over time, read from a text file:
//
//   # a comment; blank lines are ignored
//   <milliseconds> FB <bus> <contact> <value>   set a feedback contact
//   <milliseconds> POWER ON|OFF                  switch track power
//   loop                                         start again (last line only)
//
// Times count from the start of the script and must not decrease. With
// "loop", the script starts again when its last event has run, its times then
// counting from that moment (a pass lasts at least 100 ms).
class CSimScenario : public QObject
{
public:
    explicit CSimScenario(QObject *parent = nullptr);

    // Reads a script; false with error ("line N: ...") when it does not read.
    bool Load(const QString &text, QString &error);
    bool LoadFile(const QString &path, QString &error);

    // What the script's events do; the server decides what its clients hear.
    struct Actions
    {
        std::function<void(const QString &bus, int contact, int value)> feedback;
        std::function<void(bool on)> power;
    };

    // Plays the script, calling actions for each event as it falls due.
    void Start(Actions actions);

private:
    struct Event
    {
        qint64 at = 0;
        QString bus; // empty: power event
        int contact = 0;
        int value = 0;
    };

    void RunDue();
    void ScheduleNext();

    std::vector<Event> m_events;
    bool m_bLoop = false;
    Actions m_actions;
    size_t m_next = 0;
    qint64 m_passStart = 0;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
