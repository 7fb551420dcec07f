#pragma once

#include <QDialog>

class CToolbarManager;
class QComboBox;
class QKeySequenceEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolBar;

// The customisation dialog, modeless, over the toolbar manager of the main
// window. Page "Befehle": the menus' commands by menu, to be dragged onto a
// toolbar or added to the toolbar chosen beside them, whose buttons can be
// removed there. Page "Symbolleisten": every toolbar, shown while checked;
// user toolbars are created, renamed and deleted, built-in ones reset. Page
// "Tastatur": keys given to and taken from commands, or all reset. "Hilfe"
// names the page. Every change applies at once; closing keeps it.
class CDlgCustomize : public QDialog
{
    Q_OBJECT

public:
    enum Page
    {
        CommandsPage,
        ToolbarsPage,
        KeyboardPage
    };

    CDlgCustomize(CToolbarManager &toolbars, QWidget *parent);

    void SetPage(Page page);

private:
    QWidget *MakeCommandsPage();
    QWidget *MakeToolbarsPage();
    QWidget *MakeKeyboardPage();
    void FillCommands(QListWidget *list, int category);
    void FillTargets();
    void FillButtons();
    void FillToolbarList();
    // The check marks follow the toolbars' visibility.
    void SyncChecks();
    void FillKeys();
    void UpdateToolbarButtons();
    void UpdateKeyButtons();
    QToolBar *TargetBar() const;
    QToolBar *ListedBar() const;
    int KeyCommand() const;
    // Asks for a toolbar name until it is accepted or the user cancels:
    // empty then.
    QString AskName(int captionId, const QString &initial, const QToolBar *except);
    void NewToolbar();
    void RenameToolbar();
    void DeleteToolbar();
    void AssignKey();
    void RemoveKey();
    // Opens the handbook at the section of the page shown.
    void ShowHelp();

    CToolbarManager &m_toolbars;
    QTabWidget *m_tabs = nullptr;
    // Commands page
    QListWidget *m_categories = nullptr;
    QListWidget *m_commands = nullptr;
    QComboBox *m_target = nullptr;
    QListWidget *m_buttons = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    // Toolbars page
    QListWidget *m_toolbarList = nullptr;
    QPushButton *m_rename = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_reset = nullptr;
    // Keyboard page
    QComboBox *m_keyCategory = nullptr;
    QListWidget *m_keyCommands = nullptr;
    QListWidget *m_currentKeys = nullptr;
    QKeySequenceEdit *m_newKey = nullptr;
    QLabel *m_keyUser = nullptr;
    QPushButton *m_assign = nullptr;
    QPushButton *m_removeKey = nullptr;
    bool m_filling = false;
};
