/*
 * Keeps one QAction per command id and lets menus, toolbars and shortcuts share it. Triggering an
 * action runs Execute(), which walks the targets of m_route() until one claims the id and then
 * refreshes the states. Update() walks the same route to learn whether the command is enabled,
 * checked or renamed. ApplyAccelerators() merges the window's key table, the keys shown in its
 * menu and the user's keys into the actions' shortcuts.
 */
#include "docview/CCommandManager.h"

#include "docview/CCmdUI.h"
#include "resources/Icons.h"
#include "resources/Menus.h"
#include "resources/Strings.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

namespace {

// The text a menu gave an action, shown again once the route stops naming
// the command; only an action the route renamed goes back to it, so a text
// set elsewhere (the recent files) stays.
constexpr char kMenuText[] = "quendrixMenuText";
constexpr char kRouteNamed[] = "quendrixRouteNamed";

// The key a menu item shows after its tab ("&Drucken...\tStrg+P"), in the
// German words the menus use.
QKeySequence ShownKey(const QString &text)
{
    // "&Drucken...\tStrg+P" gives "Strg+P" here and Ctrl+P below; a text without a tab leaves the
    // key empty.
    QString key = text.section(QLatin1Char('\t'), 1).remove(QLatin1Char(' '));
    key.replace(QStringLiteral("Strg"), QStringLiteral("Ctrl"), Qt::CaseInsensitive);
    key.replace(QStringLiteral("Umschalt"), QStringLiteral("Shift"), Qt::CaseInsensitive);
    return key.isEmpty() ? QKeySequence() : QKeySequence::fromString(key, QKeySequence::PortableText);
}

// A key a menu shows must work wherever that menu is shown, also where the
// window's table does not list it.
void AddShownKeys(const std::vector<MenuItem> &items, QHash<int, QList<QKeySequence>> &keys)
{
    for (const MenuItem &item : items) {
        if (item.IsPopup()) {
            AddShownKeys(item.items, keys);
            continue;
        }
        const QKeySequence shown = ShownKey(item.text);
        // Only for a command without keys so far: one listed in the table, or shown earlier, keeps
        // what it has.
        if (!shown.isEmpty() && keys.value(item.id).isEmpty())
            keys[item.id].append(shown);
    }
}

} // namespace

QString ButtonText(const QString &menuText)
{
    QString text = menuText.section(QLatin1Char('\t'), 0, 0);
    text.remove(QStringLiteral("..."));
    return WithoutMnemonics(text).trimmed();
}

CCommandManager::CCommandManager(QWidget *owner, Route route)
    : QObject(owner)
    , m_owner(owner)
    , m_route(std::move(route))
{}

QAction *CCommandManager::Action(int id)
{
    if (QAction *existing = m_actions.value(id))
        return existing;
    auto *action = new QAction(m_owner);
    action->setData(id);
    // The resource text holds the status line before its first line break and the tooltip after
    // it.
    const QString prompt = ResString(id);
    action->setStatusTip(prompt.section(QLatin1Char('\n'), 0, 0));
    const QString tip = prompt.section(QLatin1Char('\n'), 1);
    if (!tip.isEmpty())
        action->setToolTip(tip);
    if (const QIcon button = ResToolbarIcon(id); !button.isNull())
        action->setIcon(button);
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
    // Makes the shortcut work in the owner's window even when no menu or toolbar holds the action.
    m_owner->addAction(action);
    m_actions.insert(id, action);
    return action;
}

bool CCommandManager::Execute(int id)
{
    bool claimed = false;
    for (CCmdTarget *target : m_route()) {
        if (target->OnCommand(id)) {
            claimed = true;
            break;
        }
    }
    // Runs even when no target claimed the id. Qt toggles a checkable action before triggered
    // arrives, so this also sets the mark back to the state the route reports.
    UpdateAll();
    return claimed;
}

void CCommandManager::Update(int id, QAction *action)
{
    CCmdUI ui;
    ui.id = id;
    bool claimed = false;
    for (CCmdTarget *target : m_route()) {
        if (target->OnUpdateCommand(ui)) {
            claimed = true;
            break;
        }
    }
    action->setEnabled(claimed && ui.enabled);
    action->setCheckable(claimed && (ui.checked || ui.radio));
    action->setChecked(claimed && ui.checked);
    if (claimed && !ui.text.isEmpty()) {
        // An action not filled from a menu has no stored text yet; the test keeps a route's name
        // from being stored as the menu text on the next update.
        if (!action->property(kMenuText).isValid())
            action->setProperty(kMenuText, action->text());
        action->setText(ui.text);
        action->setProperty(kRouteNamed, true);
    } else if (action->property(kRouteNamed).toBool()) {
        action->setText(action->property(kMenuText).toString());
        action->setProperty(kRouteNamed, false);
    }
}

void CCommandManager::UpdateAll()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        Update(it.key(), it.value());
    emit StatesUpdated();
}

void CCommandManager::FillMenu(QMenu *menu, const std::vector<MenuItem> &items)
{
    for (const MenuItem &item : items) {
        if (item.IsSeparator()) {
            menu->addSeparator();
        } else if (item.IsPopup()) {
            QMenu *popup = menu->addMenu(item.text);
            FillMenu(popup, item.items);
        } else {
            QAction *action = Action(item.id);
            action->setText(item.text);
            action->setIconText(ButtonText(item.text));
            action->setProperty(kMenuText, item.text);
            menu->addAction(action);
        }
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // Listeners come first, so that actions they change are covered by the update.
        emit MenuAboutToShow(menu);
        UpdateAll();
    });
}

void CCommandManager::FillToolBar(QToolBar *bar, int id)
{
    for (int command : ResToolbar(id)) {
        if (command == 0)
            bar->addSeparator();
        else
            bar->addAction(Action(command));
    }
}

void CCommandManager::ApplyAccelerators(int id)
{
    m_acceleratorId = id;
    QHash<int, QList<QKeySequence>> keys;
    for (const Accelerator &accelerator : ResAccelerators(id))
        keys[accelerator.id].append(accelerator.key);
    AddShownKeys(ResMenu(id), keys);
    // A key the user assigned is first taken from every command; two enabled actions with the same
    // shortcut would be ambiguous and Qt would trigger neither. This must precede the next loop,
    // or it would strip the user's own keys again.
    for (auto user = m_userKeys.cbegin(); user != m_userKeys.cend(); ++user) {
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            for (const QKeySequence &key : user.value())
                it.value().removeAll(key);
        }
    }
    for (auto user = m_userKeys.cbegin(); user != m_userKeys.cend(); ++user)
        keys[user.key()] = user.value();
    // Creates the actions of commands that have a key but no action yet, before the loop below
    // hands out shortcuts.
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        Action(it.key());
    // Commands without an entry get an empty list, which clears keys from a table applied before.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it.value()->setShortcuts(keys.value(it.key()));
}

void CCommandManager::SetUserKeys(const QHash<int, QList<QKeySequence>> &keys)
{
    m_userKeys = keys;
    // 0 means no table was applied yet; the keys then wait in m_userKeys for the first
    // ApplyAccelerators().
    if (m_acceleratorId != 0)
        ApplyAccelerators(m_acceleratorId);
}
