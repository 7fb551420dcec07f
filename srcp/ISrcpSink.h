#pragma once

#include "srcp/SrcpCommand.h"

#include <QString>

// Where commands go. The connection is the real sink; tests put a recorder
// in its place.
class ISrcpSink
{
public:
    virtual ~ISrcpSink() = default;
    // Sends one line (a line feed is appended when it has none). Lines sent
    // while no server is connected are lost silently.
    virtual void SendLine(const QString &line) = 0;
    // Sends what a sender wants done, in the protocol the server speaks.
    // This default sends the SRCP 0.7.3 line through SendLine.
    virtual void Send(const SrcpCommand &command) { SendLine(Srcp::FormatLine(command)); }
};
