#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QFileDialog;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTreeWidget;

// The combined new, open and recent-files dialog: tabs "Neu" (only with the
// show-new flag), "Vorhanden" and "Zuletzt benutzt" over one embedded,
// non-native file dialog. "Vorhanden" shows the file browser; on the other
// tabs the list of document kinds or of recent files takes the file view's
// place, and "Löschen" stands level with the dialog's OK button.
//
// After exec() returned Accepted, Page() says what was chosen: 0 a new
// document of ChosenKind(), 1 the file GetPathName(), 2 the recent file
// ChosenRecentFile(). Page numbers count as if "Neu" were always there.
// OK or a double click with nothing selected in the current list does
// nothing. The dialog knows nothing of the application: the document types,
// kinds, pictures and recent files are handed in as plain data.
class CDlgFileDialog : public QDialog
{
    Q_OBJECT

public:
    enum Page
    {
        PageNew = 0,
        PageExisting = 1,
        PageRecent = 2,
    };

    // A document type as the file types list shows it: its filter name
    // ("Gleispläne (*.gpl)") and its extension with the dot (".gpl").
    struct FileType
    {
        QString filterName;
        QString filterExt;
    };

    // The name filters of the types in their order, each naming its
    // extension pattern, then the all-files entry. A type without a name or
    // extension is left out.
    static QStringList NameFilters(const QList<FileType> &types);

    // types: the registered document types, in registration order; the
    // first one's filter is selected and its extension is the default.
    CDlgFileDialog(const QString &title, bool showNew, const QList<FileType> &types,
                   QWidget *parent = nullptr);
    ~CDlgFileDialog() override;

    // The 32 by 32 pictures the kinds refer to by index.
    void SetLargeImageList(const QList<QIcon> &images);
    // Appends a kind to the "Neu" list, showing image imageIndex.
    void AddDocType(const QString &name, int imageIndex);
    // The window icons; the small one defaults to the big one.
    void SetIcons(const QIcon &big, const QIcon &small = QIcon());
    // The recent files, newest first (empty entries are skipped). "Löschen"
    // calls remove with the full path of the selected row at once, before
    // the dialog ends and whatever way it ends.
    void SetRecentFiles(const QStringList &files, std::function<void(const QString &)> remove);
    // The folder the file browser shows.
    void SetDirectory(const QString &folder);
    // Selects the tab of a page (a page without a tab is ignored).
    void SetPage(int page);

    int GetPage() const { return m_page; }
    int ChosenKind() const { return m_chosenKind; }
    const QString &ChosenRecentFile() const { return m_chosenRecentFile; }
    // The file chosen on "Vorhanden"; empty before.
    QString GetPathName() const;

    QTabBar *Tabs() const { return m_tabs; }
    QListWidget *KindsList() const { return m_kinds; }
    QTreeWidget *RecentList() const { return m_recent; }
    QPushButton *DeleteButton() const { return m_delete; }
    QFileDialog *FileDialog() const;
    // OK of the embedded file dialog, shared by all pages.
    QPushButton *OkButton() const;

    // OK: on "Vorhanden" the file browser's own OK, elsewhere the selected
    // row is chosen.
    void accept() override;

signals:
    // The user picked another file type in the browser: the type's extension
    // (".gpl"), empty for the all-files entry. A receiver may move the
    // browser to the folder it keeps for that type (SetDirectory).
    void FileTypeChanged(const QString &filterExt);

private:
    class Browser;

    void OnTabChanged(int index);
    void ShowPage();
    void Choose();
    void DeleteRecent();
    void EmbedLists();

    bool m_showNew;
    int m_page = PageNew;
    int m_chosenKind = -1;
    QString m_chosenRecentFile;
    QList<FileType> m_types;
    QList<QIcon> m_images;
    std::function<void(const QString &)> m_removeRecent;

    QTabBar *m_tabs;
    Browser *m_browser;
    QStackedWidget *m_lists;
    QListWidget *m_kinds;
    QTreeWidget *m_recent;
    QPushButton *m_delete;
    // The browser's own controls, shown on "Vorhanden" alone.
    QList<QPointer<QWidget>> m_browserControls;
};
