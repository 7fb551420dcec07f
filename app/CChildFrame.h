#pragma once

#include <QMdiSubWindow>

// The frame around every document view: an MDI child that cannot be
// maximised by its caption button. Its view may limit its size.
class CChildFrame : public QMdiSubWindow
{
    Q_OBJECT

public:
    explicit CChildFrame(QWidget *parent = nullptr);
};
