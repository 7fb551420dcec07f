#pragma once

#include "docview/CCmdUI.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class CCommandManager;
class CControlApp;
class CToolbarManager;
class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMenu;

// The program's main window: menu bar (the menu of the active document
// type), the toolbars "Standard", "Gleise" and "Mode", the status bar with its
// indicator pane, the docking bars the program adds and the document windows
// in an MDI area. It carries the commands of bars and windows.
class CMainFrame : public QMainWindow, public CCmdTarget
{
    Q_OBJECT

public:
    explicit CMainFrame(CControlApp &app, QWidget *parent = nullptr);
    ~CMainFrame() override;

    QMdiArea *MdiArea() const { return m_mdiArea; }
    // The toolbars, user toolbars, keys and their customisation.
    CToolbarManager &Toolbars() const { return *m_toolbars; }

    // Docks a bar (named by its objectName for the saved layout) whose
    // visibility the command toggleId toggles and shows as checked.
    void AddBar(QDockWidget *bar, Qt::DockWidgetArea area, int toggleId);
    // The bar toggled by the command; null when there is none.
    QDockWidget *Bar(int toggleId) const { return m_bars.value(toggleId); }
    // The layout of bars and toolbars (user toolbars, buttons and keys
    // included), the status bar and the window geometry as last saved; a
    // first start takes most of the screen. A saved layout that cannot be
    // read leaves the default one. Call after the bars are added.
    void RestoreLayout();

    // The text of the status bar's indicator pane (the track plan view shows
    // the cell under the mouse there).
    void SetIndicatorText(const QString &text);
    QString IndicatorText() const;

    // Runs a command along the route (active view, its document, this frame,
    // the application); false when no target claimed it.
    bool ExecuteCommand(int id);
    // The action of a command id; its state is refreshed before menus open,
    // after each command and whenever something it depends on changes.
    QAction *CommandAction(int id);
    // Refreshes every command's state now.
    void UpdateCommands();
    // Refreshes every command's state once the current event is handled;
    // any number of requests before then cost one refresh.
    void RequestCommandUpdate();
    // The menu resource shown now: IdrMainFrame without a document, else the
    // active document's type (IdrTrackPlan, IdrLoco).
    int MenuId() const { return m_menuId; }

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI &ui) override;

    // The toolbar list, as a right click on the bar area shows it; null
    // while the toolbars are being customised.
    QMenu *createPopupMenu() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void CreateStatusBar();
    void OnActivationChanged();
    void BuildMenus(int menuId);
    void UpdateMenuEnabling();
    void FillRecentFiles(QMenu *menu);
    void TileSubWindows();
    void ArrangeIcons();
    void SaveLayout();

    CControlApp &m_app;
    CCommandManager *m_commands = nullptr;
    QMdiArea *m_mdiArea = nullptr;
    CToolbarManager *m_toolbars = nullptr;
    QLabel *m_indicator = nullptr;
    QHash<int, QDockWidget *> m_bars;
    QList<QPointer<QMenu>> m_menus;
    int m_menuId = 0;
    bool m_bUpdatePosted = false;
};
