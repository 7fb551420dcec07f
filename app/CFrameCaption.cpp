#include "app/CFrameCaption.h"

#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

CFrameCaption::CFrameCaption(QMainWindow *window, QMdiArea *area, const QString &appTitle)
    : QObject(window)
    , m_window(window)
    , m_area(area)
    , m_appTitle(appTitle)
{
    // The current window, not the active one: the caption stays while the
    // program is in the background.
    connect(m_area, &QMdiArea::subWindowActivated, this, &CFrameCaption::Follow);
    Follow();
}

void CFrameCaption::Follow()
{
    QWidget *current = m_area->currentSubWindow();
    if (current != m_followed) {
        if (m_followed)
            m_followed->removeEventFilter(this);
        m_followed = current;
        if (current)
            current->installEventFilter(this);
    }
    Update();
}

bool CFrameCaption::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_followed &&
        (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ModifiedChange))
        Update();
    // Qt puts its own caption back after the window state has changed.
    else if (watched == m_followed && event->type() == QEvent::WindowStateChange)
        QMetaObject::invokeMethod(this, &CFrameCaption::Update, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void CFrameCaption::Update()
{
    QString child = m_followed ? m_followed->windowTitle() : QString();
    // A maximised document window stands in brackets, as MDI programs show
    // it; Qt adds the brackets itself unless the caption already has them.
    if (!child.isEmpty() && m_followed->isMaximized())
        child = u'[' + child + u']';
    const QString title = child.isEmpty() ? m_appTitle : m_appTitle + u" - "_s + child;
    // Qt accepts the modified state only for a title with its placeholder.
    const bool marked = title.contains(u"[*]"_s);
    if (!marked)
        m_window->setWindowModified(false);
    m_window->setWindowTitle(title);
    if (marked)
        m_window->setWindowModified(m_followed->isWindowModified());
}
