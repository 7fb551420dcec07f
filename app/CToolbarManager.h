#pragma once

#include "docview/CCmdUI.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class CCommandManager;
class CDlgCustomize;
class QMainWindow;
class QMenu;
class QSettings;
class QToolBar;

// The toolbars of the main window and what the user makes of them: the three
// built-in bars ("Standard", "Gleise", "Mode"), up to kMaxUserToolbars user
// toolbars, the buttons of every bar, the user's keyboard shortcuts, the
// toolbar list and the customisation dialog. It saves all of that in the
// settings and restores it at start.
//
// A user toolbar's command (IdUserToolbarFirst + index) follows its place in
// UserToolbars(): deleting one moves the later ones down.
class CToolbarManager : public QObject, public CCmdTarget
{
    Q_OBJECT

public:
    static constexpr int kMaxUserToolbars = 10;

    // One group of the commands offered for buttons and keys: a top-level
    // menu's title (without its mnemonic) and its commands, each once over
    // all groups, in menu order.
    struct Category
    {
        QString title;
        QList<int> commands;
    };
    // The commands of the window menus, grouped by the menu they first
    // appear in.
    static const std::vector<Category> &Categories();
    // True for a command a toolbar button or a key may carry: one of the
    // menus' commands or a built-in button's.
    static bool IsKnownCommand(int id);
    // A command's name as lists and buttons show it: its menu text without
    // mnemonic and key, else its tooltip.
    static QString CommandName(int id);
    // The type of drag data carrying a command (and, from a toolbar button,
    // where it came from).
    static QString CommandMimeType();

    // Adds the built-in toolbars to frame, filled from their resources.
    CToolbarManager(QMainWindow &frame, CCommandManager &commands);
    ~CToolbarManager() override;

    // The built-in toolbar of resource IdtStandard, IdtTrack or IdtMode.
    QToolBar *BuiltIn(int resourceId) const;
    const QList<QToolBar *> &UserToolbars() const { return m_userBars; }
    // The built-in bars, then the user toolbars.
    QList<QToolBar *> AllToolbars() const;
    bool IsUserToolbar(const QToolBar *bar) const { return m_userBars.contains(bar); }

    // Why name cannot be a toolbar's name (empty, or taken by another toolbar
    // than except); an empty text when it can.
    QString RefuseName(const QString &name, const QToolBar *except = nullptr) const;
    // A name no toolbar has yet, for the next user toolbar.
    QString SuggestName() const;
    // A new, empty and visible user toolbar at the top; null when the name is
    // refused or there are kMaxUserToolbars already.
    QToolBar *CreateUserToolbar(const QString &name);
    // False when the name is refused or bar is not a user toolbar.
    bool RenameUserToolbar(QToolBar *bar, const QString &name);
    void DeleteUserToolbar(QToolBar *bar);

    // The command ids of the bar's buttons, 0 for a separator.
    QList<int> Buttons(const QToolBar *bar) const;
    // Inserts a button for command before position index (at the end when
    // index is out of range); unknown commands are refused.
    bool InsertButton(QToolBar *bar, int command, int index = -1);
    void RemoveButton(QToolBar *bar, int index);
    // A built-in bar gets its resource's buttons back.
    void ResetButtons(QToolBar *bar);

    // The user's keys, by command; they take the place of the keys of the
    // accelerator tables for those commands, and take the key away from any
    // other command.
    const QHash<int, QList<QKeySequence>> &UserKeys() const { return m_userKeys; }
    // The keys that run command now (the user's, else the active menu's).
    QList<QKeySequence> Keys(int command) const;
    // The known command whose keys hold key; 0 when none does.
    int CommandOfKey(const QKeySequence &key) const;
    // Gives command exactly these keys (an empty list removes its keys).
    void SetKeys(int command, const QList<QKeySequence> &keys);
    void ResetKeys();

    // While the customisation dialog is open the toolbar list does not open.
    bool IsCustomizing() const { return m_customizing; }
    // Opens the customisation dialog (modeless), or raises it when it is open.
    CDlgCustomize *Customize();
    // The open customisation dialog; null when there is none.
    CDlgCustomize *CustomizeDialog() const;

    // Refills a menu holding the placeholder IdToolbarList with the toolbar
    // list: the standard and track toolbars, the user toolbars by name,
    // "Customize...". Other menus are left alone.
    void FillToolbarList(QMenu *menu);
    // The toolbar list as a new popup owned by parent; null while customising.
    QMenu *ToolbarListMenu(QWidget *parent);

    // Writes bars, buttons and keys to the group "Workspace" of settings.
    void Save(QSettings &settings) const;
    // Reads them back. When anything saved is unreadable or names an unknown
    // command, nothing is taken and the default layout stays: false.
    bool Restore(QSettings &settings);

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI &ui) override;

signals:
    // A toolbar was created, renamed or deleted, or its buttons changed.
    void ToolbarsChanged();
    // The user's keys changed.
    void KeysChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool DragButton(QToolBar *bar, QWidget *button);
    bool DropOnBar(QToolBar *bar, QEvent *event);
    QToolBar *AddBar(const QString &title, const QString &objectName);
    void SetButtons(QToolBar *bar, const QList<int> &buttons);
    void ApplyKeys();
    QString FreeObjectName() const;

    QMainWindow &m_frame;
    CCommandManager &m_commands;
    QHash<int, QToolBar *> m_builtIn;
    QList<QToolBar *> m_userBars;
    QHash<int, QList<QKeySequence>> m_userKeys;
    QPointer<CDlgCustomize> m_customize;
    bool m_customizing = false; // till the dialog is gone, not only hidden
};
