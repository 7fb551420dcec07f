/*
 * Builds the main window around an MDI area and sends commands along a chain of targets, from the
 * active view to the application. CCommandManager owns the walk: it asks the constructor's lambda
 * for the route whenever it needs one, so the route follows the window that is current at that
 * moment. Activating a document window swaps in the menu of its type, while document signals only
 * post a refresh of the command states. The bars, the toolbars and the window geometry go to the
 * settings store just before the documents close, and RestoreLayout brings them back.
 */
#include "app/CMainFrame.h"

#include "app/CControlApp.h"
#include "app/CDlgWindowManager.h"
#include "app/CFrameCaption.h"
#include "app/CRecentFileList.h"
#include "app/CToolbarManager.h"
#include "app/WindowTiling.h"
#include "docview/CCommandManager.h"
#include "docview/CDocTemplate.h"
#include "docview/CDocument.h"
#include "docview/CView.h"
#include "resources/CommandIds.h"
#include "resources/IconIds.h"
#include "resources/Icons.h"
#include "resources/MenuIds.h"
#include "resources/Menus.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "settings/CSettingsStore.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <utility>

using namespace Qt::StringLiterals;

// The command manager is made first because the toolbar manager takes it by reference, and the
// menus are filled through it. The closing UpdateCommands gives the finished menus and toolbars
// their first states.
CMainFrame::CMainFrame(CControlApp &app, QWidget *parent)
    : QMainWindow(parent)
    , m_app(app)
{
    setWindowTitle(ResString(IdsAppTitle));
    setWindowIcon(ResIcon(IdiMainFrame));
    m_mdiArea = new QMdiArea(this);
    // Without scroll bars the area makes room for windows larger than
    // itself by growing the main window (tiling a throttle did).
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    new CFrameCaption(this, m_mdiArea, ResString(IdsAppTitle));
    m_app.DocManager().SetMdiArea(m_mdiArea);

    // The route is rebuilt for each request, so no pointer to a closed view is kept. The order is
    // the precedence: a view can claim a command before its document, and both before the frame.
    m_commands = new CCommandManager(this, [this] {
        std::vector<CCmdTarget *> route;
        if (CView *view = m_app.DocManager().ActiveView()) {
            route.push_back(view);
            route.push_back(view->GetDocument());
        }
        route.push_back(this);
        // Null while the toolbar manager is still being constructed and again once the destructor
        // has begun to delete it; a command refresh in either phase must skip it.
        if (m_toolbars)
            route.push_back(m_toolbars);
        route.push_back(&m_app);
        return route;
    });
    connect(m_commands, &CCommandManager::StatesUpdated, this, &CMainFrame::UpdateMenuEnabling);
    // Runs for whichever menu opens; both fill methods look for their placeholder action in it and
    // leave other menus alone.
    connect(m_commands, &CCommandManager::MenuAboutToShow, this, [this](QMenu *menu) {
        FillRecentFiles(menu);
        m_toolbars->FillToolbarList(menu);
    });

    m_toolbars = new CToolbarManager(*this, *m_commands);
    BuildMenus(IdrMainFrame);
    CreateStatusBar();
    setDockOptions(dockOptions() | QMainWindow::AllowNestedDocks);

    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnActivationChanged);
    CDocManager &documents = m_app.DocManager();
    connect(&documents, &CDocManager::DocumentOpened, this, &CMainFrame::RequestCommandUpdate);
    connect(&documents, &CDocManager::DocumentClosing, this, &CMainFrame::RequestCommandUpdate);
    connect(&documents, &CDocManager::DocumentModifiedChanged, this, &CMainFrame::RequestCommandUpdate);
    UpdateCommands();
}

// The toolbar pointer is cleared before the delete runs, so a route asked for meanwhile leaves the
// toolbars out. The document manager belongs to the application, so it is disconnected and told to
// forget the MDI area, which dies with this window.
CMainFrame::~CMainFrame()
{
    // Bars hide as the window goes; their signals must not reach a frame
    // that is no longer one.
    delete std::exchange(m_toolbars, nullptr);
    for (QDockWidget *bar : std::as_const(m_bars))
        bar->disconnect(this);
    m_app.DocManager().disconnect(this);
    m_app.DocManager().SetMdiArea(nullptr);
}

void CMainFrame::CreateStatusBar()
{
    m_indicator = new QLabel(this);
    m_indicator->setAlignment(Qt::AlignCenter);
    // Wide enough for the sample text plus 8 pixels, so the pane keeps its width while shorter
    // texts come and go.
    m_indicator->setMinimumWidth(m_indicator->fontMetrics().horizontalAdvance(ResString(IdsIndicatorSample)) +
                                 8);
    statusBar()->addPermanentWidget(m_indicator);
}

// OnCommand and OnUpdateCommand find the bar by toggleId before they look at their own commands,
// so the id must not be one of those. A second bar under the same id would replace the first in
// the table. The table holds plain pointers: a bar has to stay alive as long as the frame uses it.
void CMainFrame::AddBar(QDockWidget *bar, Qt::DockWidgetArea area, int toggleId)
{
    bar->setParent(this);
    addDockWidget(area, bar);
    m_bars.insert(toggleId, bar);
    connect(bar, &QDockWidget::visibilityChanged, this, &CMainFrame::RequestCommandUpdate);
}

void CMainFrame::SetIndicatorText(const QString &text)
{
    m_indicator->setText(text);
}

QString CMainFrame::IndicatorText() const
{
    return m_indicator->text();
}

bool CMainFrame::ExecuteCommand(int id)
{
    return m_commands->Execute(id);
}

QAction *CMainFrame::CommandAction(int id)
{
    // Has to be asked before Action, which creates a missing action; only a new one needs the
    // refresh, since it has no state yet.
    const bool made = !m_commands->HasAction(id);
    QAction *action = m_commands->Action(id);
    if (made)
        m_commands->UpdateAll();
    return action;
}

void CMainFrame::UpdateCommands()
{
    m_commands->UpdateAll();
}

// The flag merges requests: three signals during one event post one refresh.
void CMainFrame::RequestCommandUpdate()
{
    if (m_bUpdatePosted)
        return;
    m_bUpdatePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the refresh, so a request raised during it posts another one instead
            // of being lost.
            m_bUpdatePosted = false;
            UpdateCommands();
        },
        Qt::QueuedConnection);
}

// A menu's position in m_menus is the number the view is asked about, so entries are skipped here,
// never removed. Without a view the menus stay enabled.
void CMainFrame::UpdateMenuEnabling()
{
    const CView *view = m_app.DocManager().ActiveView();
    QAction *toolbarList = m_commands->Action(IdToolbarList);
    for (qsizetype i = 0; i < m_menus.size(); ++i) {
        if (!m_menus[i])
            continue;
        m_menus[i]->menuAction()->setEnabled(!view || view->IsMenuEnabled(int(i)));
        for (QAction *entry : m_menus[i]->actions()) {
            // The submenu with the toolbar list is recognised by its placeholder action, which
            // FillToolbarList therefore puts back each time it refills the menu.
            if (entry->menu() && entry->menu()->actions().contains(toolbarList))
                entry->setEnabled(!m_toolbars->IsCustomizing());
        }
    }
}

// Menus are rebuilt only when the type changes; moving between two windows of one type just
// refreshes the states.
void CMainFrame::OnActivationChanged()
{
    const CDocument *document = m_app.DocManager().ActiveDocument();
    const int menuId = document ? document->GetDocTemplate()->ResourceId() : IdrMainFrame;
    if (menuId != m_menuId)
        BuildMenus(menuId);
    UpdateCommands();
}

// Clearing the menu bar takes the menus off it but does not delete them, so they are released
// here. That is deferred because this can run inside a command chosen from one of these very
// menus, such as closing a document.
void CMainFrame::BuildMenus(int menuId)
{
    std::vector<MenuItem> popups = ResMenu(menuId);
    // A type without a menu of its own gets the main one, and m_menuId and the accelerators then
    // follow the menu really shown.
    if (popups.empty()) {
        menuId = IdrMainFrame;
        popups = ResMenu(menuId);
    }
    m_menuId = menuId;
    menuBar()->clear();
    for (const QPointer<QMenu> &menu : std::as_const(m_menus)) {
        if (menu)
            menu->deleteLater();
    }
    m_menus.clear();
    for (const MenuItem &popup : popups) {
        QMenu *menu = menuBar()->addMenu(popup.text);
        m_commands->FillMenu(menu, popup.items);
        m_menus.append(menu);
    }
    // The first entry is the anchor FillRecentFiles searches for; the others stay hidden until it
    // has files for them.
    for (int i = 1; i < CRecentFileList::kSize; ++i)
        m_commands->Action(IdFileMruFirst + i)->setVisible(false);
    m_commands->ApplyAccelerators(menuId);
}

// With three files, entries 1 to 3 are visible and the rest hidden. With none, the first entry
// stays visible with its standard text, because the menu is recognised by it.
void CMainFrame::FillRecentFiles(QMenu *menu)
{
    QAction *first = m_commands->Action(IdFileMruFirst);
    if (!menu->actions().contains(first))
        return;
    const QStringList &files = m_app.RecentFiles().Files();
    QAction *before = nullptr;
    const QList<QAction *> actions = menu->actions();
    const qsizetype firstIndex = actions.indexOf(first);
    // The new entries go in front of whatever follows the first one; if nothing does, the null
    // pointer makes insertAction append. Later calls find them in place and change only text and
    // visibility.
    if (firstIndex + 1 < actions.size())
        before = actions.at(firstIndex + 1);
    for (int i = 0; i < CRecentFileList::kSize; ++i) {
        QAction *entry = m_commands->Action(IdFileMruFirst + i);
        if (i > 0 && !menu->actions().contains(entry))
            menu->insertAction(before, entry);
        entry->setVisible(i == 0 || i < files.size());
        // The path is filled in last, so a "%1" inside a file name is not taken for a placeholder.
        if (i < files.size())
            entry->setText(u"&%1 %2"_s.arg(i + 1).arg(QDir::toNativeSeparators(files.at(i))));
        else if (i == 0)
            entry->setText(ResString(IdsMenuRecentFile));
    }
}

QMenu *CMainFrame::createPopupMenu()
{
    return m_toolbars->ToolbarListMenu(this);
}

// Returning false passes the command on to the next target of the route; the document commands do
// so when no document is active. A command the user cancels in a dialog still counts as handled.
bool CMainFrame::OnCommand(int id)
{
    if (QDockWidget *bar = Bar(id)) {
        bar->setVisible(!bar->isVisible());
        return true;
    }
    CDocument *document = m_app.DocManager().ActiveDocument();
    switch (id) {
    case IdViewStatusBar:
        statusBar()->setVisible(!statusBar()->isVisible());
        return true;
    case IdWindowCascade:
        m_mdiArea->cascadeSubWindows();
        return true;
    case IdWindowTile:
        TileSubWindows();
        return true;
    case IdWindowArrange:
        ArrangeIcons();
        return true;
    case IdWindowManager: {
        CDlgWindowManager dialog(
            m_mdiArea, [this](int command) { ExecuteCommand(command); }, this);
        dialog.exec();
        return true;
    }
    default:
        break;
    }
    if (!document)
        return false;
    switch (id) {
    case IdWindowNew:
        m_app.DocManager().CreateFrame(document);
        return true;
    case IdFileClose:
        if (document->SaveModified())
            m_app.DocManager().CloseDocument(document);
        return true;
    case IdFileSave:
        document->DoFileSave();
        return true;
    case IdFileSaveAs:
        document->DoSave(QString());
        return true;
    default:
        return false;
    }
}

bool CMainFrame::OnUpdateCommand(CCmdUI &ui)
{
    if (const QDockWidget *bar = Bar(ui.id)) {
        ui.SetCheck(bar->isVisible());
        return true;
    }
    const bool hasDocument = m_app.DocManager().ActiveDocument() != nullptr;
    switch (ui.id) {
    case IdViewStatusBar:
        ui.SetCheck(statusBar()->isVisible());
        return true;
    case IdWindowCascade:
    case IdWindowTile:
    case IdWindowArrange:
    case IdWindowManager:
        ui.Enable(!m_mdiArea->subWindowList().isEmpty());
        return true;
    case IdWindowNew:
    case IdFileClose:
    case IdFileSave:
    case IdFileSaveAs:
        ui.Enable(hasDocument);
        // Matches OnCommand: without a document the command is disabled here but not claimed.
        return hasDocument;
    default:
        return false;
    }
}

// A plan window cannot grow past its plan, a throttle not shrink below its
// form: the room one cannot take goes to the others, edge to edge.
void CMainFrame::TileSubWindows()
{
    // The two lists run in parallel, and TileWindows answers in the same order, so places[i]
    // belongs to tiled[i]. Skipped windows must be left out of both.
    QList<QMdiSubWindow *> tiled;
    QList<TiledWindow> limits;
    for (QMdiSubWindow *window : m_mdiArea->subWindowList()) {
        if (window->isMinimized() || window->isHidden())
            continue;
        tiled.append(window);
        // The lower limit is the larger value per direction: a hint of 200 x 100 with a set
        // minimum of 150 x 120 gives 200 x 120.
        limits.append({window->minimumSizeHint().expandedTo(window->minimumSize()), window->maximumSize()});
    }
    const QList<QRect> places = TileWindows(m_mdiArea->viewport()->size(), limits);
    for (qsizetype i = 0; i < tiled.size(); ++i)
        tiled[i]->setGeometry(places[i]);
}

// Sets the minimised windows in one row along the bottom edge: with widths of 160 they start at 0,
// 160 and 320.
void CMainFrame::ArrangeIcons()
{
    int x = 0;
    const int bottom = m_mdiArea->viewport()->height();
    for (QMdiSubWindow *window : m_mdiArea->subWindowList()) {
        if (!window->isMinimized())
            continue;
        window->move(x, bottom - window->height());
        x += window->width();
    }
}

void CMainFrame::closeEvent(QCloseEvent *event)
{
    // The user can still cancel here, so nothing is saved or closed before this question is
    // settled.
    if (!m_app.DocManager().SaveAllModified()) {
        event->ignore();
        return;
    }
    SaveLayout();
    m_app.DocManager().CloseAllDocuments();
    event->accept();
}

void CMainFrame::SaveLayout()
{
    const CSettingsStore::Access settings = m_app.Store().Open();
    settings->setValue(u"Workspace/Geometry"_s, saveGeometry());
    settings->setValue(u"Workspace/State"_s, saveState());
    // isHidden rather than isVisible, which would also be false whenever the main window itself is
    // not showing.
    settings->setValue(u"Workspace/StatusBar"_s, !statusBar()->isHidden());
    // Save opens the "Workspace" group itself, so the settings must be at their root here; it
    // replaces only its own entries and leaves the three above.
    m_toolbars->Save(*settings);
}

void CMainFrame::RestoreLayout()
{
    const CSettingsStore::Access settings = m_app.Store().Open();
    // Also fails for the empty value of a first start. A screen with 1920 x 1080 available then
    // gives a window of 1536 x 864.
    if (!restoreGeometry(settings->value(u"Workspace/Geometry"_s).toByteArray())) {
        // First start: most of the screen, so a plan and a throttle fit side by side.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            resize(screen->availableSize() * 4 / 5);
    }
    // The user toolbars must exist before restoreState, which matches bars by object name. If
    // their settings are refused, the saved state is not applied either.
    if (!m_toolbars->Restore(*settings))
        return;
    restoreState(settings->value(u"Workspace/State"_s).toByteArray());
    statusBar()->setVisible(settings->value(u"Workspace/StatusBar"_s, true).toBool());
}
