#pragma once

#include "srcp/ISrcpSink.h"

#include <QString>
#include <QStringList>

// Keeps every line sent.
class RecordingSink : public ISrcpSink
{
public:
    void SendLine(const QString &line) override { lines.append(line); }
    // The last line sent (empty when none), and forgets all.
    QString Take()
    {
        const QString last = lines.isEmpty() ? QString() : lines.last();
        lines.clear();
        return last;
    }

    QStringList lines;
};
