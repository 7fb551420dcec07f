#include "app/CChildFrame.h"

CChildFrame::CChildFrame(QWidget *parent)
    : QMdiSubWindow(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
}
