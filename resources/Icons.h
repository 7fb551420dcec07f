#pragma once

#include <QIcon>
#include <QPixmap>

// Pictures of the program drawn by code, once per process.

// The 16 by 15 toolbar button picture of a command; a null pixmap for a
// command without one.
QPixmap ResToolbarButton(int commandId);

// Icon 101 (the program), 102 (track plan) or 179 (locomotive), 32 by 32.
QIcon ResIcon(int id);
