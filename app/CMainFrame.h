#pragma once

#include "app/CCmdUI.h"

#include <QMainWindow>
#include <QPointer>

class CCommandManager;
class CControlApp;
class CLogBar;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

// The program's main window: menu bar (the menu of the active document
// type), the toolbars "Standard", "Gleise" and "Mode", the status bar with its
// indicator pane, the log window docked at the bottom and the document
// windows in an MDI area. It relays the server's reports to the views and
// carries the commands of bars and windows.
class CMainFrame : public QMainWindow, public CCmdTarget
{
    Q_OBJECT

public:
    explicit CMainFrame(CControlApp &app, QWidget *parent = nullptr);
    ~CMainFrame() override;

    QMdiArea *MdiArea() const { return m_mdiArea; }
    CLogBar *LogBar() const { return m_logBar; }

    // The text of the status bar's indicator pane (the track plan view shows
    // the cell under the mouse there).
    void SetIndicatorText(const QString &text);
    QString IndicatorText() const;

    // Runs a command along the route (active view, its document, this frame,
    // the application); false when no target claimed it.
    bool ExecuteCommand(int id);
    // The action of a command id; its state is refreshed before menus open,
    // after each command, when the active window changes and periodically.
    QAction *CommandAction(int id);
    void UpdateCommands();
    // The menu resource shown now: 101 without a document, else the active
    // document's type (102, 179).
    int MenuId() const { return m_menuId; }

    // Drains the reply queue and delivers each recognised report, queued, to
    // every view of every document, templates in registration order; each
    // view gets the reports in queue order. Runs queued after lines arrive.
    void DispatchReplies();

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI &ui) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    QMenu *createPopupMenu() override;

private:
    void CreateToolBars();
    void CreateStatusBar();
    void CreateLogBar();
    void OnLineQueued();
    void OnActivationChanged();
    void BuildMenus(int menuId);
    void UpdateMenuEnabling();
    void FillRecentFiles(QMenu *menu);
    void FillToolbarList(QMenu *menu);
    void ArrangeIcons();
    void SaveLayout();
    void RestoreLayout();

    CControlApp &m_app;
    CCommandManager *m_commands = nullptr;
    QMdiArea *m_mdiArea = nullptr;
    QToolBar *m_standardBar = nullptr;
    QToolBar *m_trackBar = nullptr;
    QToolBar *m_modeBar = nullptr;
    QLabel *m_indicator = nullptr;
    CLogBar *m_logBar = nullptr;
    QList<QPointer<QMenu>> m_menus;
    int m_menuId = 0;
    bool m_bDrainPosted = false;
};
