/*
 * Runs one dialog with up to three pages around an embedded QFileDialog whose button box serves
 * them all. EmbedLists puts the lists into the browser's own grid, and ShowPage swaps browser
 * controls and lists according to m_page. OK reaches Browser::accept, which lets QFileDialog check
 * the file name or calls Choose to store the selected row; both routes end in QDialog::accept of
 * the outer dialog. EmbedLists must run after the layout is made and before the first ShowPage,
 * which hides the controls it collected.
 */
#include "filedialog/CDlgFileDialog.h"

#include "filedialog/BrowserLook.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFileColumnWidth = 100;
constexpr int kFolderColumnMargin = 20;
constexpr int kTabMargin = 4;
// Column 0 of a recent row keeps the whole path under this role, since the two columns show it cut
// in parts; Choose and DeleteRecent read it back.
constexpr int kFullPathRole = Qt::UserRole;

} // namespace

// The embedded file browser: its OK and Cancel end the whole dialog, and its
// OK chooses from the lists while they are shown.
class CDlgFileDialog::Browser : public QFileDialog
{
public:
    explicit Browser(CDlgFileDialog *owner)
        : QFileDialog(owner)
        , m_owner(owner)
    {
        setWindowFlags(Qt::Widget);
        // Only Qt's own dialog consists of widgets that EmbedLists can search and rearrange.
        setOption(QFileDialog::DontUseNativeDialog);
        setFileMode(QFileDialog::ExistingFile);
        setAcceptMode(QFileDialog::AcceptOpen);
        setSizeGripEnabled(false);
        GiveBrowserControlsRoom(this);
    }

    void accept() override
    {
        if (m_owner->m_page == PageExisting)
            QFileDialog::accept();
        else
            m_owner->Choose();
    }

    // Ending the browser alone would hide it inside the dialog.
    void done(int result) override
    {
        // The call names QDialog because the owner's own accept() would call the browser's
        // accept() again and never end.
        if (result == QDialog::Accepted)
            m_owner->QDialog::accept();
        else
            m_owner->reject();
    }

private:
    CDlgFileDialog *m_owner;
};

QStringList CDlgFileDialog::NameFilters(const QList<FileType> &types)
{
    QStringList filters;
    for (const FileType &type : types) {
        // The filterSelected handler skips the same types, so that a position in this list leads
        // back to its type.
        if (type.filterName.isEmpty() || type.filterExt.isEmpty())
            continue;
        // The browser filters by the pattern in parentheses.
        const QString pattern = u'*' + type.filterExt;
        // The name "Gleispläne" with ".gpl" becomes "Gleispläne (*.gpl)"; a name that already
        // contains "(*.gpl)" stays as it is.
        filters.append(type.filterName.contains(u'(' + pattern + u')')
                           ? type.filterName
                           : type.filterName + u" ("_s + pattern + u')');
    }
    filters.append(ResString(IdsAllFilesFilter));
    return filters;
}

CDlgFileDialog::CDlgFileDialog(const QString &title, bool showNew, const QList<FileType> &types,
                               QWidget *parent)
    : QDialog(parent)
    , m_showNew(showNew)
    , m_types(types)
    , m_tabs(new QTabBar(this))
    , m_browser(new Browser(this))
    , m_lists(new QStackedWidget(this))
    , m_kinds(new QListWidget(this))
    , m_recent(new QTreeWidget(this))
    , m_delete(new QPushButton(ResString(IdsDeleteRecent), this))
{
    setWindowTitle(title);
    setSizeGripEnabled(false);

    const QStringList filters = NameFilters(types);
    m_browser->setNameFilters(filters);
    // The first complete type is also the first filter, because NameFilters leaves incomplete ones
    // out. mid(1) drops the dot: ".gpl" gives "gpl".
    for (const FileType &type : types) {
        if (!type.filterName.isEmpty() && !type.filterExt.isEmpty()) {
            m_browser->setDefaultSuffix(type.filterExt.mid(1));
            m_browser->selectNameFilter(filters.constFirst());
            break;
        }
    }
    connect(m_browser, &QFileDialog::filterSelected, this, [this, filters](const QString &filter) {
        const qsizetype index = filters.indexOf(filter);
        QString ext;
        qsizetype typeIndex = 0;
        for (const FileType &type : m_types) {
            if (type.filterName.isEmpty() || type.filterExt.isEmpty())
                continue;
            // Counts complete types alone: if the second of three has no extension, filter 1 is
            // the third type. The all-files entry matches none, so ext stays empty and the default
            // suffix is cleared.
            if (typeIndex++ == index)
                ext = type.filterExt;
        }
        m_browser->setDefaultSuffix(ext.mid(1));
        emit FileTypeChanged(ext);
    });

    m_kinds->setViewMode(QListView::IconMode);
    m_kinds->setIconSize(QSize(32, 32));
    m_kinds->setMovement(QListView::Static);
    m_kinds->setResizeMode(QListView::Adjust);
    m_kinds->setWordWrap(true);
    m_kinds->setSelectionMode(QAbstractItemView::SingleSelection);
    m_kinds->setFrameShadow(QFrame::Sunken);
    connect(m_kinds, &QListWidget::itemDoubleClicked, this, &CDlgFileDialog::Choose);

    m_recent->setColumnCount(2);
    m_recent->setHeaderLabels({ResString(IdsFileColumn), ResString(IdsFolderColumn)});
    m_recent->setRootIsDecorated(false);
    m_recent->setSelectionMode(QAbstractItemView::SingleSelection);
    m_recent->setFrameShadow(QFrame::Sunken);
    // The last column keeps the width SetRecentFiles measures, and a long folder can be scrolled
    // to instead of being squeezed into the view.
    m_recent->header()->setStretchLastSection(false);
    m_recent->header()->resizeSection(0, kFileColumnWidth);
    connect(m_recent, &QTreeWidget::itemDoubleClicked, this, &CDlgFileDialog::Choose);
    connect(m_delete, &QPushButton::clicked, this, &CDlgFileDialog::DeleteRecent);

    m_lists->addWidget(m_kinds);
    m_lists->addWidget(m_recent);

    if (m_showNew)
        m_tabs->addTab(ResString(IdsNewTab));
    m_tabs->addTab(ResString(IdsExistingTab));
    m_tabs->addTab(ResString(IdsRecentTab));
    m_tabs->setDocumentMode(true);
    m_tabs->setExpanding(false);
    // Tab 0 is current already, but its signal is connected only further down, so the page is set
    // by hand.
    m_page = m_showNew ? PageNew : PageExisting;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kTabMargin, kTabMargin, kTabMargin, kTabMargin);
    layout->addWidget(m_tabs);
    layout->addWidget(m_browser, 1);
    EmbedLists();

    connect(m_tabs, &QTabBar::currentChanged, this, &CDlgFileDialog::OnTabChanged);
    connect(m_kinds, &QListWidget::currentRowChanged, this, [this] { ShowPage(); });
    connect(m_recent, &QTreeWidget::currentItemChanged, this, [this] { ShowPage(); });
    ShowPage();
    resize(720, 480);
}

CDlgFileDialog::~CDlgFileDialog() = default;

// The lists go where the browser shows its files, "Löschen" to the left of
// OK; the browser's other controls are collected to be hidden with it.
void CDlgFileDialog::EmbedLists()
{
    // The inner widgets are found by the object names Qt's file dialog gives them. If one is
    // missing, or does not lie directly in the grid, its index is -1 and the fallback below is
    // taken.
    auto *grid = qobject_cast<QGridLayout *>(m_browser->layout());
    auto *fileView = m_browser->findChild<QWidget *>(u"splitter"_s);
    auto *buttons = m_browser->findChild<QDialogButtonBox *>(u"buttonBox"_s);
    const int viewIndex = grid && fileView ? grid->indexOf(fileView) : -1;
    const int buttonsIndex = grid && buttons ? grid->indexOf(buttons) : -1;
    if (viewIndex < 0 || buttonsIndex < 0) {
        // A browser laid out otherwise: the lists go below it.
        auto *layout = static_cast<QVBoxLayout *>(this->layout());
        layout->addWidget(m_lists, 1);
        layout->addWidget(m_delete, 0, Qt::AlignLeft);
        m_browserControls.append(m_browser);
        return;
    }
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(viewIndex, &row, &column, &rowSpan, &columnSpan);
    // Lists and file view share one grid cell; ShowPage shows one of them at a time.
    grid->addWidget(m_lists, row, column, rowSpan, columnSpan);
    grid->getItemPosition(buttonsIndex, &row, &column, &rowSpan, &columnSpan);
    grid->addWidget(m_delete, row, 0, Qt::AlignLeft | Qt::AlignTop);
    if (QPushButton *ok = buttons->button(QDialogButtonBox::Open))
        m_delete->setMinimumWidth(ok->sizeHint().width());

    // Walks nested layouts too; std::function lets the lambda call itself by name. Widgets the
    // browser has hidden itself are left out, as ShowPage would otherwise make them visible on
    // "Vorhanden".
    std::function<void(QLayout *)> collect = [&](QLayout *layout) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            QWidget *widget = item->widget();
            if (widget && widget != buttons && widget != m_lists && widget != m_delete && !widget->isHidden())
                m_browserControls.append(widget);
            else if (item->layout())
                collect(item->layout());
        }
    };
    collect(grid);
}

void CDlgFileDialog::SetLargeImageList(const QList<QIcon> &images)
{
    // Each row keeps its image index, so pictures may be set before or after the kinds. value()
    // gives an empty icon for an index out of range.
    m_images = images;
    for (int row = 0; row < m_kinds->count(); ++row) {
        QListWidgetItem *item = m_kinds->item(row);
        item->setIcon(m_images.value(item->data(Qt::UserRole).toInt()));
    }
}

void CDlgFileDialog::AddDocType(const QString &name, int imageIndex)
{
    auto *item = new QListWidgetItem(m_images.value(imageIndex), name, m_kinds);
    item->setData(Qt::UserRole, imageIndex);
}

void CDlgFileDialog::SetIcons(const QIcon &big, const QIcon &small)
{
    // Merges the small icon's pixmaps into the big one, since a window takes a single QIcon. A
    // default small icon has no sizes and adds nothing.
    QIcon icon = big;
    for (const QSize &size : small.availableSizes())
        icon.addPixmap(small.pixmap(size));
    setWindowIcon(icon);
}

void CDlgFileDialog::SetRecentFiles(const QStringList &files, std::function<void(const QString &)> remove)
{
    m_removeRecent = std::move(remove);
    m_recent->clear();
    const QFileIconProvider icons;
    const QFontMetrics metrics(m_recent->font());
    for (const QString &file : files) {
        if (file.isEmpty())
            continue;
        const QString native = QDir::toNativeSeparators(file);
        // "/home/a/x.gpl" has its last separator at 7 and gives "x.gpl" and "/home/a"; "/x.gpl"
        // gives "x.gpl" and "/"; a bare "x.gpl" has an empty folder.
        const qsizetype cut = native.lastIndexOf(QDir::separator());
        const QString name = cut < 0 ? native : native.mid(cut + 1);
        // The root's files keep their separator as their folder.
        const QString folder = cut < 0 ? QString() : cut == 0 ? native.left(1) : native.left(cut);
        auto *item = new QTreeWidgetItem(m_recent, {name, folder});
        const QIcon icon = icons.icon(QFileInfo(file));
        item->setIcon(0, icon.isNull() ? style()->standardIcon(QStyle::SP_FileIcon) : icon);
        item->setData(0, kFullPathRole, native);
        const int wanted = metrics.horizontalAdvance(folder) + kFolderColumnMargin;
        if (m_recent->header()->sectionSize(1) < wanted)
            m_recent->header()->resizeSection(1, wanted);
    }
}

void CDlgFileDialog::SetDirectory(const QString &folder)
{
    m_browser->setDirectory(folder);
}

void CDlgFileDialog::SetPage(int page)
{
    // Without "Neu" the tabs stand one place lower: page 2 is tab 1, and page 0 becomes -1 and is
    // ignored. Changing the tab runs OnTabChanged, which sets m_page.
    const int index = m_showNew ? page : page - 1;
    if (index >= 0 && index < m_tabs->count())
        m_tabs->setCurrentIndex(index);
}

QString CDlgFileDialog::GetPathName() const
{
    // The browser can have files selected before OK or after Cancel, so the result is checked
    // first. value(0) gives an empty string for an empty selection.
    if (result() != QDialog::Accepted || m_page != PageExisting)
        return {};
    return m_browser->selectedFiles().value(0);
}

QFileDialog *CDlgFileDialog::FileDialog() const
{
    return m_browser;
}

QPushButton *CDlgFileDialog::OkButton() const
{
    auto *buttons = m_browser->findChild<QDialogButtonBox *>(u"buttonBox"_s);
    return buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
}

void CDlgFileDialog::accept()
{
    m_browser->accept();
}

void CDlgFileDialog::OnTabChanged(int index)
{
    m_page = m_showNew ? index : index + 1;
    ShowPage();
}

void CDlgFileDialog::ShowPage()
{
    const bool existing = m_page == PageExisting;
    // The browser owns these widgets; a QPointer turns null when one is deleted.
    for (const QPointer<QWidget> &control : std::as_const(m_browserControls)) {
        if (control)
            control->setVisible(existing);
    }
    m_lists->setCurrentWidget(m_page == PageNew ? static_cast<QWidget *>(m_kinds) : m_recent);
    m_lists->setVisible(!existing);
    m_delete->setVisible(m_page == PageRecent);
    // The browser greys its OK while no file is named; the lists choose with it.
    if (QPushButton *ok = OkButton(); ok && !existing)
        ok->setEnabled(true);
}

void CDlgFileDialog::Choose()
{
    if (m_page == PageNew) {
        // A row can be current without being selected, so both are required; otherwise the dialog
        // stays open.
        const int row =
            m_kinds->currentItem() && m_kinds->currentItem()->isSelected() ? m_kinds->currentRow() : -1;
        if (row < 0)
            return;
        m_chosenKind = row;
    } else if (m_page == PageRecent) {
        QTreeWidgetItem *item = m_recent->currentItem();
        if (!item || !item->isSelected())
            return;
        m_chosenRecentFile = item->data(0, kFullPathRole).toString();
    } else {
        return;
    }
    // Not the overridden accept(): it would go to the browser and from there back to Choose
    // without end.
    QDialog::accept();
}

void CDlgFileDialog::DeleteRecent()
{
    QTreeWidgetItem *item = m_recent->currentItem();
    if (!item || !item->isSelected())
        return;
    // Copied before the item is deleted, which takes its data along and removes the row. The
    // callback gets the path with forward slashes again.
    const QString path = item->data(0, kFullPathRole).toString();
    delete item;
    if (m_removeRecent)
        m_removeRecent(QDir::fromNativeSeparators(path));
}
