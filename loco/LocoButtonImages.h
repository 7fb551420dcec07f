#pragma once

#include <QPixmap>

// The 16 x 16 pictures of the throttle's buttons, by resource number: 182
// direction (green double arrow), 185 emergency stop (red "Stop" sign), 186
// red disc, 187 green disc, 196 power on (red bolt), 197 power off (green
// bolt). Drawn once per process; a null pixmap for any other number.
QPixmap LocoButtonImage(int id);
