#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QMainWindow;
class QMdiArea;
class QWidget;

// Keeps a main window's caption on the current document window of its MDI
// area: "<application> - <window title>" while there is one, the
// application's name alone while there is none. The window's modified mark
// ("[*]") is carried over with its state.
class CFrameCaption : public QObject
{
    Q_OBJECT

public:
    CFrameCaption(QMainWindow *window, QMdiArea *area, const QString &appTitle);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Follow();
    void Update();

    QMainWindow *m_window;
    QMdiArea *m_area;
    QString m_appTitle;
    // A window is still followed while it is destroyed, when it is no
    // longer a QMdiSubWindow.
    QPointer<QWidget> m_followed;
};
