#pragma once

#include <QPixmap>

// The 16 x 16 pictures of the throttle's buttons, IdiLocoDirection to
// IdiLocoPowerOff (IconIds.h). Drawn once per process; a null pixmap for any
// other number.
QPixmap LocoButtonImage(int id);
