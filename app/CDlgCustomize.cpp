/*
 * Lets the user rearrange toolbars and shortcuts on three tabs, while CToolbarManager holds the
 * real state. The lists are only views: an action calls the manager, whose ToolbarsChanged and
 * KeysChanged signals lead back to the Fill methods, and the Update methods then enable the
 * buttons that fit the selection. Toolbars are matched by position, so row n of the toolbar list
 * and entry n of the target combo both stand for entry n of AllToolbars(). Commands are known by
 * the id stored under kIdRole. All pages must exist before the first fill, because
 * UpdateToolbarButtons touches widgets on two of them.
 */
#include "app/CDlgCustomize.h"

#include "app/CToolbarManager.h"
#include "app/Handbook.h"
#include "resources/Icons.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "widgets/MessageBox.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kIdRole = Qt::UserRole;

// The command list: its entries can be dragged onto a toolbar.
class CommandList : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    QStringList mimeTypes() const override { return {CToolbarManager::CommandMimeType()}; }
    // Packs the id of the first item as decimal text, so command 120 travels as "120", and
    // whatever takes the drop has to parse that form. With no items it returns null and no drag
    // starts.
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override
    {
        if (items.isEmpty())
            return nullptr;
        auto *data = new QMimeData;
        data->setData(CToolbarManager::CommandMimeType(),
                      QByteArray::number(items.front()->data(kIdRole).toInt()));
        return data;
    }
};

// The item belongs to no list yet; the caller's addItem() hands over ownership. Handlers read the
// id back from kIdRole and don't depend on the displayed name.
QListWidgetItem *CommandItem(int id)
{
    auto *item = new QListWidgetItem(CToolbarManager::CommandName(id));
    item->setData(kIdRole, id);
    QIcon picture = ResToolbarIcon(id);
    if (picture.isNull()) {
        // An empty picture keeps the names of all commands in one column.
        QPixmap blank(16, 15);
        blank.fill(Qt::transparent);
        picture = QIcon(blank);
    }
    item->setIcon(picture);
    return item;
}

// The label has no parent until the layout it is added to gives it one. Its mnemonic moves the
// focus to the buddy.
QLabel *BuddyLabel(int textId, QWidget *buddy)
{
    auto *label = new QLabel(ResString(textId));
    label->setBuddy(buddy);
    return label;
}

QPushButton *Button(int textId, const QString &name)
{
    auto *button = new QPushButton(ResString(textId));
    button->setObjectName(name);
    // Push buttons in a dialog are auto-default, so without this Enter in a list or field could
    // click one of them.
    button->setAutoDefault(false);
    return button;
}

} // namespace

CDlgCustomize::CDlgCustomize(CToolbarManager &toolbars, QWidget *parent)
    : QDialog(parent)
    , m_toolbars(toolbars)
{
    setWindowTitle(ResString(IdsCustomizeCaption));
    // The toolbars that commands are dropped on lie outside this dialog, and a modal one would
    // block them.
    setModal(false);
    m_tabs = new QTabWidget;
    m_tabs->addTab(MakeCommandsPage(), ResString(IdsCustomizeCommandsPage));
    m_tabs->addTab(MakeToolbarsPage(), ResString(IdsCustomizeToolbarsPage));
    m_tabs->addTab(MakeKeyboardPage(), ResString(IdsCustomizeKeyboardPage));

    auto *buttons = new QDialogButtonBox;
    QPushButton *help = Button(IdsCustomizeHelpButton, u"help"_s);
    buttons->addButton(help, QDialogButtonBox::HelpRole);
    QPushButton *close = Button(IdsCustomizeClose, u"close"_s);
    buttons->addButton(close, QDialogButtonBox::RejectRole);
    connect(help, &QPushButton::clicked, this, &CDlgCustomize::ShowHelp);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);

    // Both views index into AllToolbars(), so they are rebuilt together. If one were left stale,
    // its rows could point at the wrong toolbars.
    connect(&m_toolbars, &CToolbarManager::ToolbarsChanged, this, [this] {
        FillTargets();
        FillToolbarList();
    });
    connect(&m_toolbars, &CToolbarManager::KeysChanged, this, &CDlgCustomize::FillKeys);
    // A toolbar can also be shown or hidden outside this dialog, and the check marks follow
    // through this signal. Toolbars created here later are connected in NewToolbar.
    for (QToolBar *bar : m_toolbars.AllToolbars())
        connect(bar, &QToolBar::visibilityChanged, this, &CDlgCustomize::SyncChecks);
    FillTargets();
    FillToolbarList();
    // A list widget starts without a current row, so selecting the first category fires
    // currentRowChanged, and that fills m_commands.
    m_categories->setCurrentRow(0);
    // This combo took index 0 when its first item was added, before its signal was connected, so
    // its commands have to be filled by hand. Selecting the first command then runs FillKeys.
    FillCommands(m_keyCommands, m_keyCategory->currentIndex());
    resize(sizeHint().expandedTo(QSize(620, 420)));
}

// Page values serve directly as tab indexes, so the enum must keep the order of the addTab() calls
// in the constructor.
void CDlgCustomize::SetPage(Page page)
{
    m_tabs->setCurrentIndex(page);
}

QWidget *CDlgCustomize::MakeCommandsPage()
{
    auto *page = new QWidget;
    m_categories = new QListWidget;
    m_categories->setObjectName(u"categories"_s);
    for (const CToolbarManager::Category &category : CToolbarManager::Categories())
        m_categories->addItem(category.title);
    m_commands = new CommandList;
    m_commands->setObjectName(u"commands"_s);
    m_commands->setDragEnabled(true);
    m_commands->setDragDropMode(QAbstractItemView::DragOnly);
    m_commands->setIconSize(QSize(16, 15));
    m_target = new QComboBox;
    m_target->setObjectName(u"targetBar"_s);
    m_buttons = new QListWidget;
    m_buttons->setObjectName(u"buttons"_s);
    m_buttons->setIconSize(QSize(16, 15));
    m_add = Button(IdsCustomizeAdd, u"add"_s);
    m_remove = Button(IdsCustomizeRemove, u"remove"_s);
    auto *hint = new QLabel(ResString(IdsCustomizeDragHint));
    hint->setWordWrap(true);

    auto *grid = new QGridLayout(page);
    grid->addWidget(BuddyLabel(IdsCustomizeCategories, m_categories), 0, 0);
    grid->addWidget(m_categories, 1, 0, 3, 1);
    grid->addWidget(BuddyLabel(IdsCustomizeCommands, m_commands), 0, 1);
    grid->addWidget(m_commands, 1, 1, 3, 1);
    grid->addWidget(BuddyLabel(IdsCustomizeTargetBar, m_target), 0, 2);
    grid->addWidget(m_target, 1, 2);
    grid->addWidget(BuddyLabel(IdsCustomizeButtons, m_buttons), 2, 2);
    grid->addWidget(m_buttons, 3, 2);
    auto *row = new QHBoxLayout;
    row->addWidget(m_add);
    row->addWidget(m_remove);
    row->addStretch();
    grid->addLayout(row, 4, 2);
    grid->addWidget(hint, 4, 0, 1, 2);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 3);
    grid->setRowStretch(3, 1);

    connect(m_categories, &QListWidget::currentRowChanged, this,
            [this](int row) { FillCommands(m_commands, row); });
    connect(m_target, &QComboBox::currentIndexChanged, this, &CDlgCustomize::FillButtons);
    connect(m_commands, &QListWidget::currentRowChanged, this, &CDlgCustomize::UpdateToolbarButtons);
    connect(m_buttons, &QListWidget::currentRowChanged, this, &CDlgCustomize::UpdateToolbarButtons);
    connect(m_add, &QPushButton::clicked, this, [this] {
        QToolBar *bar = TargetBar();
        const QListWidgetItem *command = m_commands->currentItem();
        if (!bar || !command)
            return;
        // The new button goes after the selected one: with row 2 selected it is inserted at 3, and
        // row 3 is selected next, so repeated clicks add buttons in sequence. Without a selection,
        // -1 is passed as the position and the last row is selected.
        const int row = m_buttons->currentRow();
        m_toolbars.InsertButton(bar, command->data(kIdRole).toInt(), row < 0 ? -1 : row + 1);
        m_buttons->setCurrentRow(row < 0 ? m_buttons->count() - 1 : row + 1);
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        // The selection stays at the same position, so repeated clicks remove one button after
        // another. When the last of five goes, row 4 becomes row 3; an emptied list gives -1,
        // which selects nothing.
        const int row = m_buttons->currentRow();
        if (QToolBar *bar = TargetBar(); bar && row >= 0) {
            m_toolbars.RemoveButton(bar, row);
            m_buttons->setCurrentRow(std::min(row, m_buttons->count() - 1));
        }
    });
    return page;
}

QWidget *CDlgCustomize::MakeToolbarsPage()
{
    auto *page = new QWidget;
    m_toolbarList = new QListWidget;
    m_toolbarList->setObjectName(u"toolbars"_s);
    QPushButton *create = Button(IdsCustomizeNew, u"new"_s);
    m_rename = Button(IdsCustomizeRename, u"rename"_s);
    m_delete = Button(IdsCustomizeDelete, u"delete"_s);
    m_reset = Button(IdsCustomizeReset, u"reset"_s);
    auto *hint = new QLabel(ResString(IdsCustomizeModeBarHint));
    hint->setWordWrap(true);

    auto *column = new QVBoxLayout;
    for (QPushButton *button : {create, m_rename, m_delete, m_reset})
        column->addWidget(button);
    column->addStretch();
    auto *grid = new QGridLayout(page);
    grid->addWidget(BuddyLabel(IdsCustomizeToolbarList, m_toolbarList), 0, 0);
    grid->addWidget(m_toolbarList, 1, 0);
    grid->addLayout(column, 1, 1);
    grid->addWidget(hint, 2, 0, 1, 2);

    connect(m_toolbarList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // itemChanged also fires when code sets a check mark. m_filling is true during those
        // changes, so they don't show or hide toolbars in turn.
        if (m_filling)
            return;
        const QList<QToolBar *> bars = m_toolbars.AllToolbars();
        const int row = m_toolbarList->row(item);
        if (row >= 0 && row < bars.size())
            bars.at(row)->setVisible(item->checkState() == Qt::Checked);
    });
    connect(m_toolbarList, &QListWidget::currentRowChanged, this, &CDlgCustomize::UpdateToolbarButtons);
    connect(create, &QPushButton::clicked, this, &CDlgCustomize::NewToolbar);
    connect(m_rename, &QPushButton::clicked, this, &CDlgCustomize::RenameToolbar);
    connect(m_delete, &QPushButton::clicked, this, &CDlgCustomize::DeleteToolbar);
    connect(m_reset, &QPushButton::clicked, this, [this] {
        if (QToolBar *bar = ListedBar())
            m_toolbars.ResetButtons(bar);
    });
    return page;
}

QWidget *CDlgCustomize::MakeKeyboardPage()
{
    auto *page = new QWidget;
    m_keyCategory = new QComboBox;
    m_keyCategory->setObjectName(u"keyCategory"_s);
    for (const CToolbarManager::Category &category : CToolbarManager::Categories())
        m_keyCategory->addItem(category.title);
    m_keyCommands = new QListWidget;
    m_keyCommands->setObjectName(u"keyCommands"_s);
    m_keyCommands->setIconSize(QSize(16, 15));
    m_currentKeys = new QListWidget;
    m_currentKeys->setObjectName(u"currentKeys"_s);
    m_newKey = new QKeySequenceEdit;
    m_newKey->setObjectName(u"newKey"_s);
    m_keyUser = new QLabel;
    m_keyUser->setObjectName(u"keyUser"_s);
    m_keyUser->setWordWrap(true);
    m_assign = Button(IdsCustomizeAssign, u"assign"_s);
    m_removeKey = Button(IdsCustomizeRemoveKey, u"removeKey"_s);
    QPushButton *resetKeys = Button(IdsCustomizeResetKeys, u"resetKeys"_s);

    auto *left = new QVBoxLayout;
    left->addWidget(BuddyLabel(IdsCustomizeCategory, m_keyCategory));
    left->addWidget(m_keyCategory);
    left->addWidget(BuddyLabel(IdsCustomizeCommand, m_keyCommands));
    left->addWidget(m_keyCommands, 1);
    auto *right = new QGridLayout;
    right->addWidget(BuddyLabel(IdsCustomizeCurrentKeys, m_currentKeys), 0, 0);
    right->addWidget(m_currentKeys, 1, 0);
    right->addWidget(m_removeKey, 1, 1, Qt::AlignTop);
    right->addWidget(BuddyLabel(IdsCustomizeNewKey, m_newKey), 2, 0);
    right->addWidget(m_newKey, 3, 0);
    right->addWidget(m_assign, 3, 1);
    right->addWidget(m_keyUser, 4, 0, 1, 2);
    right->addWidget(resetKeys, 5, 1);
    right->setRowStretch(1, 1);
    auto *columns = new QHBoxLayout(page);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    connect(m_keyCategory, &QComboBox::currentIndexChanged, this,
            [this](int index) { FillCommands(m_keyCommands, index); });
    connect(m_keyCommands, &QListWidget::currentRowChanged, this, &CDlgCustomize::FillKeys);
    connect(m_currentKeys, &QListWidget::currentRowChanged, this, &CDlgCustomize::UpdateKeyButtons);
    connect(m_newKey, &QKeySequenceEdit::keySequenceChanged, this, &CDlgCustomize::UpdateKeyButtons);
    connect(m_assign, &QPushButton::clicked, this, &CDlgCustomize::AssignKey);
    connect(m_removeKey, &QPushButton::clicked, this, &CDlgCustomize::RemoveKey);
    connect(resetKeys, &QPushButton::clicked, this, [this] {
        if (ShowMessageBox(this, ResString(IdsCustomizeResetKeysAsk), QMessageBox::Question,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
            m_toolbars.ResetKeys();
    });
    return page;
}

// Serves both the commands page and the keyboard page. An index out of range, such as the -1 of no
// selection, leaves the list empty. Selecting the first row at the end fires currentRowChanged,
// which updates either the toolbar buttons or the key list, depending on which list was filled.
void CDlgCustomize::FillCommands(QListWidget *list, int category)
{
    list->clear();
    const auto &categories = CToolbarManager::Categories();
    if (category < 0 || category >= int(categories.size()))
        return;
    for (int id : categories.at(category).commands)
        list->addItem(CommandItem(id));
    list->setCurrentRow(0);
}

// value() gives null for an index outside the list, so the -1 of an empty combo means no toolbar,
// and callers must check for it. ListedBar works the same way on the toolbars page.
QToolBar *CDlgCustomize::TargetBar() const
{
    return m_toolbars.AllToolbars().value(m_target->currentIndex());
}

QToolBar *CDlgCustomize::ListedBar() const
{
    return m_toolbars.AllToolbars().value(m_toolbarList->currentRow());
}

// The chosen toolbar is looked up before clear(), which resets the index, and is then found again
// by pointer, so a new title doesn't lose it. Signals are blocked so that FillButtons runs once at
// the end and not for each index change on the way.
void CDlgCustomize::FillTargets()
{
    const QToolBar *current = TargetBar();
    const QSignalBlocker block(m_target);
    m_target->clear();
    for (const QToolBar *bar : m_toolbars.AllToolbars()) {
        m_target->addItem(bar->windowTitle());
        if (bar == current)
            m_target->setCurrentIndex(m_target->count() - 1);
    }
    FillButtons();
}

void CDlgCustomize::FillButtons()
{
    const int row = m_buttons->currentRow();
    m_buttons->clear();
    if (const QToolBar *bar = TargetBar()) {
        for (int id : m_toolbars.Buttons(bar)) {
            // Id 0 marks a separator. It gets a row of its own because the row numbers are passed
            // to InsertButton and RemoveButton as positions.
            if (id == 0) {
                auto *separator = new QListWidgetItem(u"\u2500\u2500\u2500\u2500"_s);
                separator->setData(kIdRole, 0);
                m_buttons->addItem(separator);
            } else {
                m_buttons->addItem(CommandItem(id));
            }
        }
    }
    // A former row 4 becomes 3 when only four entries remain. A former -1 stays -1, so refilling
    // doesn't select a button where none was selected before.
    m_buttons->setCurrentRow(std::min(row, m_buttons->count() - 1));
    UpdateToolbarButtons();
}

void CDlgCustomize::FillToolbarList()
{
    const int row = m_toolbarList->currentRow();
    m_filling = true;
    m_toolbarList->clear();
    for (const QToolBar *bar : m_toolbars.AllToolbars()) {
        auto *item = new QListWidgetItem(bar->windowTitle());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // isVisibleTo() asks whether the toolbar would show once the dialog's parent does, so
        // hiding the main window as a whole doesn't clear the marks.
        item->setCheckState(bar->isVisibleTo(parentWidget()) ? Qt::Checked : Qt::Unchecked);
        m_toolbarList->addItem(item);
    }
    m_filling = false;
    // Unlike the button list, this one falls back to the first row: -1 gives 0, while row 5 with
    // five toolbars left gives 4. A toolbar is therefore selected from the start if there is one.
    m_toolbarList->setCurrentRow(std::max(0, std::min(row, m_toolbarList->count() - 1)));
    UpdateToolbarButtons();
}

// Stops at the shorter of the two lists, because visibility can change while the rows here and the
// manager's toolbars still differ in number.
void CDlgCustomize::SyncChecks()
{
    const QList<QToolBar *> bars = m_toolbars.AllToolbars();
    m_filling = true;
    for (int row = 0; row < m_toolbarList->count() && row < bars.size(); ++row)
        m_toolbarList->item(row)->setCheckState(bars.at(row)->isVisibleTo(parentWidget()) ? Qt::Checked
                                                                                          : Qt::Unchecked);
    m_filling = false;
}

// Called for selection changes on both the commands page and the toolbars page. User toolbars can
// be renamed and deleted and built-in ones reset, so those two groups are never enabled together,
// and with no toolbar listed neither is.
void CDlgCustomize::UpdateToolbarButtons()
{
    m_add->setEnabled(TargetBar() && m_commands->currentItem());
    m_remove->setEnabled(TargetBar() && m_buttons->currentRow() >= 0);
    const QToolBar *listed = ListedBar();
    const bool user = listed && m_toolbars.IsUserToolbar(listed);
    m_rename->setEnabled(user);
    m_delete->setEnabled(user);
    m_reset->setEnabled(listed && !user);
}

QString CDlgCustomize::AskName(int captionId, const QString &initial, const QToolBar *except)
{
    QString name = initial;
    for (;;) {
        QInputDialog ask(this);
        ask.setWindowTitle(ResString(captionId));
        ask.setLabelText(ResString(IdsCustomizeNameLabel));
        ask.setTextValue(name);
        if (ask.exec() != QDialog::Accepted)
            return {};
        // A refused text is carried into the next round, so the user can correct it instead of
        // starting over. RenameToolbar passes its own toolbar as the exception, while NewToolbar
        // has none to pass.
        name = ask.textValue();
        const QString refusal = m_toolbars.RefuseName(name, except);
        if (refusal.isEmpty())
            return name.trimmed();
        ShowMessageBox(this, refusal);
    }
}

void CDlgCustomize::NewToolbar()
{
    if (m_toolbars.UserToolbars().size() >= CToolbarManager::kMaxUserToolbars) {
        ShowMessageBox(this, ResString(IdsCustomizeTooMany).arg(CToolbarManager::kMaxUserToolbars));
        return;
    }
    const QString name = AskName(IdsCustomizeNewCaption, m_toolbars.SuggestName(), nullptr);
    if (name.isEmpty())
        return;
    if (QToolBar *bar = m_toolbars.CreateUserToolbar(name)) {
        connect(bar, &QToolBar::visibilityChanged, this, &CDlgCustomize::SyncChecks);
        // Selecting by index counts on both views having been rebuilt through ToolbarsChanged by
        // the time the toolbar has been created. It then becomes the current one on both pages.
        const int index = int(m_toolbars.AllToolbars().indexOf(bar));
        m_toolbarList->setCurrentRow(index);
        m_target->setCurrentIndex(index);
    }
}

void CDlgCustomize::RenameToolbar()
{
    QToolBar *bar = ListedBar();
    if (!bar || !m_toolbars.IsUserToolbar(bar))
        return;
    const QString name = AskName(IdsCustomizeRenameCaption, bar->windowTitle(), bar);
    if (!name.isEmpty())
        m_toolbars.RenameUserToolbar(bar, name);
}

void CDlgCustomize::DeleteToolbar()
{
    QToolBar *bar = ListedBar();
    if (!bar || !m_toolbars.IsUserToolbar(bar))
        return;
    // No is the default button, so pressing Enter alone keeps the toolbar.
    if (ShowMessageBox(this, ResString(IdsCustomizeDeleteAsk).arg(bar->windowTitle()), QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
        m_toolbars.DeleteUserToolbar(bar);
}

// Returns 0 when no command is selected, and the callers treat 0 as none.
int CDlgCustomize::KeyCommand() const
{
    const QListWidgetItem *item = m_keyCommands->currentItem();
    return item ? item->data(kIdRole).toInt() : 0;
}

void CDlgCustomize::FillKeys()
{
    m_currentKeys->clear();
    if (const int command = KeyCommand()) {
        for (const QKeySequence &key : m_toolbars.Keys(command))
            m_currentKeys->addItem(key.toString(QKeySequence::NativeText));
    }
    // In an empty list this selects nothing, the row stays -1, and UpdateKeyButtons then disables
    // removal.
    m_currentKeys->setCurrentRow(0);
    UpdateKeyButtons();
}

void CDlgCustomize::UpdateKeyButtons()
{
    const QKeySequence key = m_newKey->keySequence();
    // The holder is the command that has the typed key now, or 0 for none. A different holder is
    // named to the user but doesn't prevent the assignment. If the selected command itself holds
    // the key, assigning is disabled, since it would be listed twice.
    const int holder = key.isEmpty() ? 0 : m_toolbars.CommandOfKey(key);
    m_keyUser->setText(holder ? ResString(IdsCustomizeKeyUsedBy).arg(CToolbarManager::CommandName(holder))
                              : QString());
    m_assign->setEnabled(KeyCommand() != 0 && !key.isEmpty() && holder != KeyCommand());
    m_removeKey->setEnabled(KeyCommand() != 0 && m_currentKeys->currentRow() >= 0);
}

void CDlgCustomize::AssignKey()
{
    const int command = KeyCommand();
    const QKeySequence key = m_newKey->keySequence();
    if (!command || key.isEmpty())
        return;
    // SetKeys takes the whole list, so the new key is appended to those already there. Clearing
    // the field afterwards fires keySequenceChanged, which disables the assign button again.
    QList<QKeySequence> keys = m_toolbars.Keys(command);
    keys.append(key);
    m_toolbars.SetKeys(command, keys);
    m_newKey->clear();
}

void CDlgCustomize::RemoveKey()
{
    const int command = KeyCommand();
    const int row = m_currentKeys->currentRow();
    QList<QKeySequence> keys = m_toolbars.Keys(command);
    // The row can serve as an index because FillKeys lists the keys in the order Keys() returns
    // them. The upper bound covers a list that no longer matches.
    if (!command || row < 0 || row >= keys.size())
        return;
    keys.removeAt(row);
    m_toolbars.SetKeys(command, keys);
}

void CDlgCustomize::ShowHelp()
{
    // The tab text doubles as the section name, so the mnemonic marker is taken out first:
    // "&Befehle" is looked up as "Befehle". If there is no section or it can't be opened, a
    // message box appears instead.
    const QUrl section = HandbookSection(m_tabs->tabText(m_tabs->currentIndex()).remove(u'&'));
    if (section.isEmpty() || !QDesktopServices::openUrl(section))
        ShowMessageBox(this, ResString(IdsCustomizeHelp), QMessageBox::Information, QMessageBox::Ok);
}
