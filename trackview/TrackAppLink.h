#pragma once

#include "srcp/ISrcpSink.h"

// What the track plan windows take from the application object: its command
// sink and the track settings. Without an application object (a plan shown
// on its own) nothing is sent and the settings keep their defaults.

// Forwards every line to the application's command sink at the time of
// sending, so a recorder that a test puts in the connection's place is used.
class CAppCommandSink : public ISrcpSink
{
public:
    void SendLine(const QString &line) override;
    static CAppCommandSink &Instance();
};

// TrackDriveClick: switch with a double click (default) rather than one.
bool TrackDriveClick();
// TrackAutoClose: close track gaps when rows and columns are inserted.
bool TrackAutoClose();
// TrackAutoSave: save a modified plan with a name without asking.
bool TrackAutoSave();
