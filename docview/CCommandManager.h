#pragma once

#include "resources/Menus.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class CCmdTarget;

// A menu text as a button or list shows it: without its mnemonic mark, the
// key after its tab and a trailing "...".
QString ButtonText(const QString &menuText);

class QAction;
class QMenu;
class QToolBar;
class QWidget;

// The commands of the main window: one QAction per command id, shared by
// menus, toolbars and accelerators. A triggered command is offered to the
// targets of the route in order until one claims it; the same route fills
// each action's enabled and checked state, and an id no target claims is
// disabled.
class CCommandManager : public QObject
{
    Q_OBJECT

public:
    // route gives the current targets, first asked first.
    using Route = std::function<std::vector<CCmdTarget *>()>;

    CCommandManager(QWidget *owner, Route route);

    // The action of a command id, made on first use with its status tip and
    // tooltip from the string table (text before and after the "\n") and its
    // toolbar picture; data() holds the id. It is added to the owner so its
    // keys work anywhere in it, and starts disabled until the next update.
    QAction *Action(int id);
    bool HasAction(int id) const { return m_actions.contains(id); }

    // Runs a command along the route; false when no target claimed it.
    bool Execute(int id);
    // Refreshes the state of every action.
    void UpdateAll();

    // Fills menu with the entries; popups become submenus that are refreshed
    // before they open. Each action takes the entry's text.
    void FillMenu(QMenu *menu, const std::vector<MenuItem> &items);
    // Fills a toolbar with the buttons of toolbar resource id.
    void FillToolBar(QToolBar *bar, int id);
    // Gives the actions the keys of accelerator table id and the keys menu id
    // shows for commands the table has none for, and no others.
    void ApplyAccelerators(int id);
    // The user's keys: they replace the table's keys of their commands, and
    // a key the user gave to a command is taken from every other command.
    // Applied at once and with every later ApplyAccelerators.
    void SetUserKeys(const QHash<int, QList<QKeySequence>> &keys);

signals:
    // Before a popup opens, after its actions were refreshed.
    void MenuAboutToShow(QMenu *menu);
    // Every command's state has just been refreshed.
    void StatesUpdated();

private:
    void Update(int id, QAction *action);

    QWidget *m_owner;
    Route m_route;
    QHash<int, QAction *> m_actions;
    QHash<int, QList<QKeySequence>> m_userKeys;
    int m_acceleratorId = 0;
};
