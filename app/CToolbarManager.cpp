/*
 * Holds the built-in and user toolbars, lets the user rearrange them by dragging, and keeps the
 * user's own key assignments. A bar's contents travel as a list of command ids with 0 for a
 * separator: Buttons reads it from the bar, the editing methods change it, and SetButtons rebuilds
 * the bar from it. The same lists are written to the settings as text. While the customise dialog
 * exists, the event filter turns mouse presses on buttons into drags; bars are then changed from
 * the event loop, once the drag has let go of its button.
 */
#include "app/CToolbarManager.h"

#include "app/CDlgCustomize.h"
#include "docview/CCommandManager.h"
#include "resources/CommandIds.h"
#include "resources/MenuIds.h"
#include "resources/Menus.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"

#include <QAction>
#include <QDialog>
#include <QDrag>
#include <QDropEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// Object names identify the bars in the saved window state.
constexpr int kUserBarObjectFirst = 59432; // one number per user toolbar
// Followed by the number, so the first user toolbar is "UserToolBar59432". Restore accepts only
// names of this shape, so changing prefix or number makes saved layouts with user toolbars
// unreadable.
const QString kUserBarPrefix = u"UserToolBar"_s;

// Ties a toolbar resource to its title and to the object name that stands for it in the settings
// and in the window state.
struct BuiltInBar
{
    int resourceId;
    int titleId;
    const char16_t *objectName;
};

constexpr BuiltInBar kBuiltIn[] = {
    {IdtStandard, IdsStandardBarTitle, u"StandardToolBar"},
    {IdtTrack, IdsTrackBarTitle, u"TrackToolBar"},
    {IdtMode, IdsModeBarTitle, u"ModeToolBar"},
};

// Filled as a side effect of Categories(), so it is empty until that has run once.
QHash<int, QString> &MenuNames()
{
    static QHash<int, QString> names;
    return names;
}

// Walks submenus depth first and flattens them into one list. Since seen is shared between the
// menus, a command is listed, and named, where it first appears. The placeholders for the toolbar
// list and the recent files are left out, as they are no commands to put on a button.
void AddCommands(const std::vector<MenuItem> &items, QList<int> &commands, QSet<int> &seen)
{
    for (const MenuItem &item : items) {
        if (item.IsPopup()) {
            AddCommands(item.items, commands, seen);
        } else if (!item.IsSeparator() && item.id != IdToolbarList && item.id != IdFileMruFirst &&
                   !seen.contains(item.id)) {
            seen.insert(item.id);
            commands.append(item.id);
            MenuNames().insert(item.id, ButtonText(item.text));
        }
    }
}

QList<int> DefaultButtons(int resourceId)
{
    const std::vector<int> buttons = ResToolbar(resourceId);
    return QList<int>(buttons.begin(), buttons.end());
}

// Separators are written as 0: the ids 101, separator, 102 become "101 0 102".
QString ButtonsText(const QList<int> &buttons)
{
    QStringList words;
    for (int id : buttons)
        words.append(QString::number(id));
    return words.join(QLatin1Char(' '));
}

// Button ids as written by ButtonsText; false on anything else or an
// unknown command.
bool ParseButtons(const QString &text, QList<int> &buttons)
{
    // An empty text is valid and means a bar without buttons. After a failure the list may hold
    // the ids read so far, so callers must drop it.
    buttons.clear();
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = word.toInt(&ok);
        if (!ok || (id != 0 && !CToolbarManager::IsKnownCommand(id)))
            return false;
        buttons.append(id);
    }
    return true;
}

// One empty sequence or one key Qt does not recognise rejects the whole text.
bool ParseKeys(const QString &text, QList<QKeySequence> &keys)
{
    keys = QKeySequence::listFromString(text, QKeySequence::PortableText);
    for (const QKeySequence &key : std::as_const(keys)) {
        if (key.isEmpty())
            return false;
        // One sequence can consist of several key strokes, and each of them has to be a real key.
        for (int i = 0; i < key.count(); ++i) {
            if (key[i].key() == Qt::Key_unknown)
                return false;
        }
    }
    return true;
}

} // namespace

// Built once, on first use, and then shared. Popups with the same title in different menus become
// one category: the later one adds only the commands the earlier ones did not have.
const std::vector<CToolbarManager::Category> &CToolbarManager::Categories()
{
    static const std::vector<Category> categories = [] {
        std::vector<Category> list;
        QSet<int> seen;
        // The fullest menus first, so the groups keep their menu bar order.
        for (int menuId : {IdrTrackPlan, IdrLoco, IdrMainFrame}) {
            for (const MenuItem &popup : ResMenu(menuId)) {
                QList<int> commands;
                AddCommands(popup.items, commands, seen);
                const QString title = ButtonText(popup.text);
                auto it = std::find_if(list.begin(), list.end(),
                                       [&title](const Category &c) { return c.title == title; });
                if (it == list.end())
                    list.push_back({title, commands});
                else
                    it->commands.append(commands);
            }
        }
        // A popup whose commands were all listed before under other titles would leave an empty
        // category.
        std::erase_if(list, [](const Category &c) { return c.commands.isEmpty(); });
        return list;
    }();
    return categories;
}

// Decides which ids from the settings or from a drop may reach a bar: those found in the menus or
// on the built-in toolbars.
bool CToolbarManager::IsKnownCommand(int id)
{
    static const QSet<int> known = [] {
        QSet<int> ids;
        for (const Category &category : Categories()) {
            for (int command : category.commands)
                ids.insert(command);
        }
        for (const BuiltInBar &bar : kBuiltIn) {
            for (int command : ResToolbar(bar.resourceId))
                ids.insert(command);
        }
        // Toolbar resources use 0 for separators, which is no command.
        ids.remove(0);
        return ids;
    }();
    return known.contains(id);
}

QString CToolbarManager::CommandName(int id)
{
    // Called only to have the name table filled.
    Categories();
    const QString name = MenuNames().value(id);
    if (!name.isEmpty())
        return name;
    // A command found on toolbars alone has no menu text. The part of its string after the first
    // line break is used instead: "Shows the grid\nGrid" gives "Grid". Without that, its number
    // has to do.
    const QString tip = ResString(id).section(QLatin1Char('\n'), 1);
    return tip.isEmpty() ? QString::number(id) : tip;
}

QString CToolbarManager::CommandMimeType()
{
    return u"application/x-quendrix-command"_s;
}

CToolbarManager::CToolbarManager(QMainWindow &frame, CCommandManager &commands)
    : QObject(&frame)
    , m_frame(frame)
    , m_commands(commands)
{
    for (const BuiltInBar &builtIn : kBuiltIn) {
        QToolBar *bar = AddBar(ResString(builtIn.titleId), QString::fromUtf16(builtIn.objectName));
        SetButtons(bar, DefaultButtons(builtIn.resourceId));
        m_builtIn.insert(builtIn.resourceId, bar);
    }
}

// The bars belong to the frame and outlive this object. The dialog is disconnected before it is
// deleted, so that its destroyed signal does not refresh commands from a half-destroyed manager.
CToolbarManager::~CToolbarManager()
{
    for (QToolBar *bar : AllToolbars())
        bar->disconnect(this);
    if (m_customize)
        m_customize->disconnect(this);
    delete m_customize;
}

QToolBar *CToolbarManager::AddBar(const QString &title, const QString &objectName)
{
    auto *bar = new QToolBar(title, &m_frame);
    bar->setObjectName(objectName);
    bar->setIconSize(QSize(16, 15));
    // Bars are switched through commands, so Qt's own toggle action is kept out of sight.
    bar->toggleViewAction()->setVisible(false);
    m_frame.addToolBar(Qt::TopToolBarArea, bar);
    // Set once for good; outside customising the event filter ignores drags and leaves them to the
    // bar.
    bar->setAcceptDrops(true);
    bar->installEventFilter(this);
    // Keeps the check marks right when a bar is hidden by something other than its command.
    connect(bar, &QToolBar::visibilityChanged, this, [this] { m_commands.UpdateAll(); });
    return bar;
}

QToolBar *CToolbarManager::BuiltIn(int resourceId) const
{
    return m_builtIn.value(resourceId);
}

QList<QToolBar *> CToolbarManager::AllToolbars() const
{
    QList<QToolBar *> bars;
    for (const BuiltInBar &builtIn : kBuiltIn)
        bars.append(m_builtIn.value(builtIn.resourceId));
    bars.append(m_userBars);
    return bars;
}

// Returns the message to show, or an empty string when the name is acceptable. The comparison
// ignores case and outer blanks, so " mode " is refused beside a bar called "Mode". A bar being
// renamed is passed as except, so that it does not collide with itself.
QString CToolbarManager::RefuseName(const QString &name, const QToolBar *except) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return ResString(IdsCustomizeNameEmpty);
    for (const QToolBar *bar : AllToolbars()) {
        if (bar != except && bar->windowTitle().compare(trimmed, Qt::CaseInsensitive) == 0)
            return ResString(IdsCustomizeNameTaken).arg(trimmed);
    }
    return {};
}

QString CToolbarManager::SuggestName() const
{
    for (int n = 1;; ++n) {
        const QString name = ResString(IdsUserToolbarName).arg(n);
        if (RefuseName(name).isEmpty())
            return name;
    }
}

// Takes the lowest free number: with 59432 and 59434 in use it returns 59433. As CreateUserToolbar
// checks the limit first, the number stays within the range Restore accepts.
QString CToolbarManager::FreeObjectName() const
{
    for (int n = kUserBarObjectFirst;; ++n) {
        const QString name = kUserBarPrefix + QString::number(n);
        if (!m_frame.findChild<QToolBar *>(name, Qt::FindDirectChildrenOnly))
            return name;
    }
}

// Returns null at the limit or for a refused name, without saying which; RefuseName gives the
// message.
QToolBar *CToolbarManager::CreateUserToolbar(const QString &name)
{
    if (m_userBars.size() >= kMaxUserToolbars || !RefuseName(name).isEmpty())
        return nullptr;
    QToolBar *bar = AddBar(name.trimmed(), FreeObjectName());
    m_userBars.append(bar);
    bar->show();
    m_commands.UpdateAll();
    emit ToolbarsChanged();
    return bar;
}

bool CToolbarManager::RenameUserToolbar(QToolBar *bar, const QString &name)
{
    if (!IsUserToolbar(bar) || !RefuseName(name, bar).isEmpty())
        return false;
    bar->setWindowTitle(name.trimmed());
    emit ToolbarsChanged();
    return true;
}

// Later user toolbars move up one place, and with them the command ids that show and hide them,
// since these count positions in m_userBars.
void CToolbarManager::DeleteUserToolbar(QToolBar *bar)
{
    if (!m_userBars.removeOne(bar))
        return;
    // Before the removal, so that the bar's hiding does not set off a refresh halfway through.
    bar->disconnect(this);
    m_frame.removeToolBar(bar);
    // Deleted at once, which also frees its object name for FreeObjectName.
    delete bar;
    m_commands.UpdateAll();
    emit ToolbarsChanged();
}

// Relies on each command's action carrying its id as data.
QList<int> CToolbarManager::Buttons(const QToolBar *bar) const
{
    QList<int> buttons;
    for (const QAction *action : bar->actions())
        buttons.append(action->isSeparator() ? 0 : action->data().toInt());
    return buttons;
}

// Rebuilds the bar completely. Qt holds an action only once per bar and moves it when it is added
// again, so the list 5, 7, 5 ends up as 7, 5.
void CToolbarManager::SetButtons(QToolBar *bar, const QList<int> &buttons)
{
    bar->clear();
    for (int id : buttons) {
        if (id == 0)
            bar->addSeparator();
        else
            bar->addAction(m_commands.Action(id));
    }
    // Clearing the bar discarded the old button widgets, so the new ones need the filter again;
    // without it they could not be dragged.
    for (QAction *action : bar->actions()) {
        if (QWidget *button = bar->widgetForAction(action))
            button->installEventFilter(this);
    }
}

// Returning true swallows the event. It sees two kinds of objects, the bars as drop targets and
// their buttons as drag sources, and stays out of the way unless customising is on.
bool CToolbarManager::eventFilter(QObject *watched, QEvent *event)
{
    if (!IsCustomizing())
        return false;
    if (auto *bar = qobject_cast<QToolBar *>(watched); bar && AllToolbars().contains(bar)) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return DropOnBar(bar, event);
        default:
            return false;
        }
    }
    auto *button = qobject_cast<QWidget *>(watched);
    // The buttons are direct children of their bar, so the parent tells which bar a press belongs
    // to.
    auto *bar = button ? qobject_cast<QToolBar *>(button->parentWidget()) : nullptr;
    if (!bar || !AllToolbars().contains(bar))
        return false;
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        return DragButton(bar, button);
    // While customising a button is moved, not used.
    return event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick;
}

bool CToolbarManager::DragButton(QToolBar *bar, QWidget *button)
{
    int index = -1;
    const QList<QAction *> actions = bar->actions();
    for (int i = 0; i < actions.size(); ++i) {
        if (bar->widgetForAction(actions.at(i)) == button)
            index = i;
    }
    // A child widget that stands for no action, such as the bar's extension button, keeps its
    // normal behaviour.
    if (index < 0)
        return false;
    auto *data = new QMimeData;
    // Three words: command id, object name of the source bar, and position, as in "101
    // TrackToolBar 2". DropOnBar splits at blanks, so object names must not contain any.
    const QString payload = u"%1 %2 %3"_s.arg(QString::number(actions.at(index)->data().toInt()),
                                              bar->objectName(), QString::number(index));
    data->setData(CommandMimeType(), payload.toUtf8());
    auto *drag = new QDrag(button);
    drag->setMimeData(data);
    drag->setPixmap(button->grab());
    // exec returns only when the drag is over. The removal is queued because this still runs
    // inside the button's own mouse event, and rebuilding the bar destroys that button; the bar
    // itself may be gone by then, hence the QPointer.
    if (drag->exec(Qt::MoveAction) == Qt::IgnoreAction) {
        // Dropped beside every bar: the button goes.
        QMetaObject::invokeMethod(
            this,
            [this, bar = QPointer<QToolBar>(bar), index] {
                if (bar)
                    RemoveButton(bar, index);
            },
            Qt::QueuedConnection);
    }
    return true;
}

// Answers enter, move and drop alike, and returns false for foreign data so that the bar handles
// it itself.
bool CToolbarManager::DropOnBar(QToolBar *bar, QEvent *event)
{
    auto *drop = static_cast<QDropEvent *>(event);
    if (!drop->mimeData()->hasFormat(CommandMimeType()))
        return false;
    // Without accepting these earlier events no drop would ever arrive.
    if (event->type() != QEvent::Drop) {
        drop->acceptProposedAction();
        return true;
    }
    const QStringList words =
        QString::fromUtf8(drop->mimeData()->data(CommandMimeType())).split(QLatin1Char(' '));
    const int command = words.value(0).toInt();
    const QPoint at = drop->position().toPoint();
    // Stays -1 when the drop hits no button, which InsertButton takes as the end of the bar.
    int index = -1;
    if (QAction *target = bar->actionAt(at)) {
        index = int(bar->actions().indexOf(target));
        const QRect place = bar->actionGeometry(target);
        // The half of the button under the mouse decides: over button 2 of a horizontal bar, left
        // of the centre gives place 2 and right of it place 3.
        const bool after =
            bar->orientation() == Qt::Horizontal ? at.x() > place.center().x() : at.y() > place.center().y();
        index += after ? 1 : 0;
    }
    // Only a button dragged from a bar names its source. With any other number of words nothing is
    // removed and the command is just inserted.
    QToolBar *from = words.size() == 3 ? m_frame.findChild<QToolBar *>(words.at(1)) : nullptr;
    const int fromIndex = words.value(2).toInt();
    drop->acceptProposedAction();
    // The dragged button is still on the stack: change the bars afterwards.
    QMetaObject::invokeMethod(
        this,
        [this, bar = QPointer<QToolBar>(bar), from = QPointer<QToolBar>(from), command, index, fromIndex] {
            if (!bar)
                return;
            int place = index;
            // Removing first shifts the later buttons down, so a place behind the old one drops by
            // one: moving button 1 to place 3 of the same bar inserts at 2. A place of -1 is
            // unaffected.
            if (from) {
                RemoveButton(from, fromIndex);
                if (from == bar && place > fromIndex)
                    --place;
            }
            InsertButton(bar, command, place);
        },
        Qt::QueuedConnection);
    return true;
}

// False for an unknown command or a bar that is not managed here. A position outside the list
// means the end.
bool CToolbarManager::InsertButton(QToolBar *bar, int command, int index)
{
    if (!IsKnownCommand(command) || !AllToolbars().contains(bar))
        return false;
    QList<int> buttons = Buttons(bar);
    if (index < 0 || index > buttons.size())
        index = int(buttons.size());
    buttons.insert(index, command);
    SetButtons(bar, buttons);
    m_commands.UpdateAll();
    emit ToolbarsChanged();
    return true;
}

// Positions outside the list are ignored, which covers a bar that changed before the queued call
// ran.
void CToolbarManager::RemoveButton(QToolBar *bar, int index)
{
    QList<int> buttons = Buttons(bar);
    if (index < 0 || index >= buttons.size())
        return;
    buttons.removeAt(index);
    SetButtons(bar, buttons);
    emit ToolbarsChanged();
}

void CToolbarManager::ResetButtons(QToolBar *bar)
{
    // Looks the bar up backwards; a user toolbar is not in the table and yields 0, so it has
    // nothing to reset to.
    const int resourceId = m_builtIn.key(bar, 0);
    if (resourceId == 0)
        return;
    SetButtons(bar, DefaultButtons(resourceId));
    m_commands.UpdateAll();
    emit ToolbarsChanged();
}

// A key can serve only one user assignment: if F5 was given to another command, it is taken from
// there first. The command's previous list is replaced, not extended.
void CToolbarManager::SetKeys(int command, const QList<QKeySequence> &keys)
{
    for (auto it = m_userKeys.begin(); it != m_userKeys.end(); ++it) {
        for (const QKeySequence &key : keys)
            it.value().removeAll(key);
    }
    m_userKeys.insert(command, keys);
    ApplyKeys();
}

// Read from the action, so the result shows the keys in force and not only those the user
// assigned.
QList<QKeySequence> CToolbarManager::Keys(int command) const
{
    return m_commands.Action(command)->shortcuts();
}

// Searches the commands found in menus, in category order, and returns 0 when none has the key.
int CToolbarManager::CommandOfKey(const QKeySequence &key) const
{
    for (const Category &category : Categories()) {
        for (int command : category.commands) {
            if (Keys(command).contains(key))
                return command;
        }
    }
    return 0;
}

void CToolbarManager::ResetKeys()
{
    m_userKeys.clear();
    ApplyKeys();
}

// The new keys are in force before KeysChanged goes out, so a listener calling Keys() sees them.
void CToolbarManager::ApplyKeys()
{
    m_commands.SetUserKeys(m_userKeys);
    emit KeysChanged();
}

// There is one dialog at most; a second call brings the open one to the front. Customising ends
// when the dialog is destroyed, not when it is hidden.
CDlgCustomize *CToolbarManager::Customize()
{
    if (!m_customize) {
        m_customize = new CDlgCustomize(*this, &m_frame);
        m_customize->setAttribute(Qt::WA_DeleteOnClose);
        // Covers a dialog ended by accept or reject, which may only hide it; WA_DeleteOnClose
        // covers closing the window.
        connect(m_customize, &QDialog::finished, m_customize, &QObject::deleteLater);
        connect(m_customize, &QObject::destroyed, this, [this] {
            m_customizing = false;
            m_commands.UpdateAll();
        });
    }
    m_customizing = true;
    m_customize->show();
    m_customize->raise();
    m_customize->activateWindow();
    // After the flag is set, so that the refresh sees the customising state and the main window
    // can disable its toolbar list.
    m_commands.UpdateAll();
    return m_customize;
}

CDlgCustomize *CToolbarManager::CustomizeDialog() const
{
    return m_customize;
}

// Can be called for any menu; only one containing the placeholder action is rebuilt.
void CToolbarManager::FillToolbarList(QMenu *menu)
{
    QAction *placeholder = m_commands.Action(IdToolbarList);
    if (!menu->actions().contains(placeholder))
        return;
    if (IsCustomizing()) {
        // Too late to refuse the popup here: it closes as soon as it opened.
        QMetaObject::invokeMethod(
            menu, [menu] { menu->close(); }, Qt::QueuedConnection);
        return;
    }
    menu->clear();
    const std::vector<MenuItem> list = ResMenu(IdrToolbarList);
    for (const MenuItem &item : list.front().items) {
        if (item.IsSeparator()) {
            menu->addSeparator();
            continue;
        }
        QAction *action = m_commands.Action(item.id);
        if (item.id >= IdUserToolbarFirst && item.id <= IdUserToolbarLast) {
            // The resource lists an entry for each possible user toolbar. With two bars, only the
            // ids First and First + 1 get an entry.
            const qsizetype index = item.id - IdUserToolbarFirst;
            if (index >= m_userBars.size())
                continue;
            // A name is shown as it is, "&" included.
            QString text = m_userBars.at(index)->windowTitle();
            action->setText(text.replace(QLatin1Char('&'), u"&&"_s));
        } else {
            action->setText(item.text);
        }
        menu->addAction(action);
    }
    // Hidden but kept in the menu: it is how this method knows the menu again next time.
    placeholder->setVisible(false);
    menu->addAction(placeholder);
}

QMenu *CToolbarManager::ToolbarListMenu(QWidget *parent)
{
    if (IsCustomizing())
        return nullptr;
    auto *menu = new QMenu(parent);
    // The placeholder makes FillToolbarList accept the new menu.
    menu->addAction(m_commands.Action(IdToolbarList));
    FillToolbarList(menu);
    m_commands.UpdateAll();
    return menu;
}

void CToolbarManager::Save(QSettings &settings) const
{
    // Old entries go first, or deleted toolbars and reset keys would return at the next start.
    settings.beginGroup(u"Workspace"_s);
    settings.remove(u"Buttons"_s);
    settings.remove(u"UserToolbars"_s);
    settings.remove(u"Keys"_s);
    for (const BuiltInBar &builtIn : kBuiltIn) {
        const QToolBar *bar = m_builtIn.value(builtIn.resourceId);
        settings.setValue(u"Buttons/"_s + bar->objectName(), ButtonsText(Buttons(bar)));
    }
    settings.beginWriteArray(u"UserToolbars"_s, int(m_userBars.size()));
    for (int i = 0; i < m_userBars.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(u"Name"_s, m_userBars.at(i)->windowTitle());
        // The window state refers to the bar by this name, so it has to come back unchanged.
        settings.setValue(u"Object"_s, m_userBars.at(i)->objectName());
        settings.setValue(u"Buttons"_s, ButtonsText(Buttons(m_userBars.at(i))));
    }
    settings.endArray();
    for (auto it = m_userKeys.cbegin(); it != m_userKeys.cend(); ++it) {
        settings.setValue(u"Keys/"_s + QString::number(it.key()),
                          QKeySequence::listToString(it.value(), QKeySequence::PortableText));
    }
    settings.endGroup();
}

// Works in two stages: everything is read and checked into local values, and only a faultless set
// is applied. On false the toolbars and keys are as they were. User toolbars are added to those
// already present, so this belongs at start-up, before any have been created.
bool CToolbarManager::Restore(QSettings &settings)
{
    struct UserBar
    {
        QString name;
        QString object;
        QList<int> buttons;
    };
    QHash<int, QList<int>> builtInButtons;
    std::vector<UserBar> userBars;
    QHash<int, QList<QKeySequence>> keys;

    settings.beginGroup(u"Workspace"_s);
    const auto read = [&]() -> bool {
        for (const BuiltInBar &builtIn : kBuiltIn) {
            const QString key = u"Buttons/"_s + QString::fromUtf16(builtIn.objectName);
            // A bar without an entry keeps its default buttons.
            if (!settings.contains(key))
                continue;
            if (!ParseButtons(settings.value(key).toString(), builtInButtons[builtIn.resourceId]))
                return false;
        }
        const int count = settings.beginReadArray(u"UserToolbars"_s);
        // Closes the array on each way out of the lambda, so that the endGroup calls below match
        // their beginGroup.
        const auto endArray = qScopeGuard([&settings] { settings.endArray(); });
        if (count < 0 || count > kMaxUserToolbars)
            return false;
        QSet<QString> names;
        QSet<QString> objects;
        // The built-in titles count as taken, as they do in RefuseName.
        for (const BuiltInBar &builtIn : kBuiltIn)
            names.insert(ResString(builtIn.titleId).toCaseFolded());
        for (int i = 0; i < count; ++i) {
            settings.setArrayIndex(i);
            UserBar bar{
                settings.value(u"Name"_s).toString().trimmed(), settings.value(u"Object"_s).toString(), {}};
            bool numbered = false;
            // sliced needs a start within the string, hence the minimum: "Bar" yields an empty
            // rest, which is no number and is refused below.
            const int number =
                bar.object.sliced(std::min(bar.object.size(), kUserBarPrefix.size())).toInt(&numbered);
            // These are the rules CreateUserToolbar keeps: a unique name, and a unique object name
            // numbered within the range for user toolbars. One bad entry refuses the whole layout.
            if (bar.name.isEmpty() || names.contains(bar.name.toCaseFolded()) ||
                objects.contains(bar.object) || !bar.object.startsWith(kUserBarPrefix) || !numbered ||
                number < kUserBarObjectFirst || number >= kUserBarObjectFirst + kMaxUserToolbars ||
                !ParseButtons(settings.value(u"Buttons"_s).toString(), bar.buttons))
                return false;
            names.insert(bar.name.toCaseFolded());
            objects.insert(bar.object);
            userBars.push_back(std::move(bar));
        }
        return true;
    };
    bool ok = read();
    if (ok) {
        settings.beginGroup(u"Keys"_s);
        for (const QString &key : settings.childKeys()) {
            bool numeric = false;
            const int id = key.toInt(&numeric);
            QList<QKeySequence> sequences;
            if (!numeric || !IsKnownCommand(id) || !ParseKeys(settings.value(key).toString(), sequences)) {
                ok = false;
                break;
            }
            keys.insert(id, sequences);
        }
        settings.endGroup();
    }
    // Also runs after a failure, so the caller gets the settings back at the level it passed in.
    settings.endGroup();
    if (!ok)
        return false;

    for (auto it = builtInButtons.cbegin(); it != builtInButtons.cend(); ++it)
        SetButtons(m_builtIn.value(it.key()), it.value());
    for (const UserBar &saved : userBars) {
        // Uses the saved object name rather than a free one, so that the window state restored
        // afterwards finds the bar.
        QToolBar *bar = AddBar(saved.name, saved.object);
        SetButtons(bar, saved.buttons);
        m_userBars.append(bar);
    }
    m_userKeys = keys;
    m_commands.SetUserKeys(m_userKeys);
    m_commands.UpdateAll();
    return true;
}

// The id of a user toolbar that does not exist is still claimed, but does nothing.
bool CToolbarManager::OnCommand(int id)
{
    QToolBar *bar = nullptr;
    if (id == IdViewToolbar)
        bar = BuiltIn(IdtStandard);
    else if (id == IdViewTrackToolbar)
        bar = BuiltIn(IdtTrack);
    else if (id >= IdUserToolbarFirst && id <= IdUserToolbarLast)
        bar = m_userBars.value(id - IdUserToolbarFirst);
    else if (id == IdCustomize) {
        Customize();
        return true;
    } else
        return false;
    // isVisibleTo asks whether the bar would show if the frame did, so the toggle also works while
    // the frame is hidden.
    if (bar)
        bar->setVisible(!bar->isVisibleTo(&m_frame));
    return true;
}

bool CToolbarManager::OnUpdateCommand(CCmdUI &ui)
{
    const QToolBar *bar = nullptr;
    if (ui.id == IdViewToolbar)
        bar = BuiltIn(IdtStandard);
    else if (ui.id == IdViewTrackToolbar)
        bar = BuiltIn(IdtTrack);
    else if (ui.id >= IdUserToolbarFirst && ui.id <= IdUserToolbarLast) {
        bar = m_userBars.value(ui.id - IdUserToolbarFirst);
        // Ids beyond the existing user toolbars are disabled, and unchecked below.
        ui.Enable(bar != nullptr);
    } else if (ui.id == IdCustomize) {
        ui.Enable();
        return true;
    } else
        return false;
    ui.SetCheck(bar && bar->isVisibleTo(&m_frame));
    return true;
}
