#pragma once

#include <QIcon>
#include <QPixmap>

// The 16 x 16 pictures of the throttle's buttons, IdiLocoDirection to
// IdiLocoPowerOff (IconIds.h). Drawn once per process; a null pixmap for any
// other number.
QPixmap LocoButtonImage(int id);

// The lamp of a function button: dark while the function is off (icon state
// Off), lit while it is on (state On), drawn for every usual size.
QIcon FunctionLampIcon();
