#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

// Pictures of the program drawn by code, when first needed.

// The toolbar picture of a command (CommandIds.h), 16 by 15 logical pixels,
// drawn at whatever size and device pixel ratio it is shown; a null icon for
// a command without one.
QIcon ResToolbarIcon(int commandId);

// Icon IdiMainFrame, IdiTrackPlan or IdiLoco (IconIds.h), drawn at whatever
// size and device pixel ratio it is shown.
QIcon ResIcon(int id);
// The same picture drawn at `size` pixels square.
QImage ResIconImage(int id, int size);

// Image `index` of the strip `id` (IconIds.h), 16 by 16; a null pixmap for
// an index the strip does not have.
QPixmap ResStripImage(int id, int index);
