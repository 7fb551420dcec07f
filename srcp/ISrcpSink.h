#pragma once

#include <QString>

// Where command lines go. The connection's command socket is the real sink;
// tests put a recorder in its place.
class ISrcpSink
{
public:
    virtual ~ISrcpSink() = default;
    // Sends one line (a line feed is appended when it has none). Lines sent
    // while no server is connected are lost silently.
    virtual void SendLine(const QString &line) = 0;
};
