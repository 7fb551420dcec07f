#pragma once

#include "app/CCmdUI.h"

#include <QList>
#include <QObject>
#include <QString>

class CDocTemplate;
class CView;
class IAppContext;
struct SrcpReport;
class QWidget;

// A document: its file path, title, modified flag and the views showing it.
// Documents are created and owned by their CDocTemplate.
class CDocument : public QObject, public CCmdTarget
{
    Q_OBJECT

public:
    enum class LoadResult
    {
        Ok,
        CannotOpen,
        BadFormat
    };

    explicit CDocument(CDocTemplate *docTemplate);
    ~CDocument() override;

    CDocTemplate *GetDocTemplate() const { return m_template; }
    // The application's services, from the template.
    IAppContext &Context() const;

    const QString &GetPathName() const { return m_pathName; }
    // Takes the path and sets the title to the file name without its
    // extension (everything before the last "."), then announces the path
    // for the recent-file list.
    void SetPathName(const QString &path);

    const QString &GetTitle() const { return m_title; }
    void SetTitle(const QString &title);
    // The title as windows and lists show it, made once as the title is
    // set: control characters replaced by U+FFFD and a title longer than
    // kShownTitleLength cut with "…".
    const QString &GetShownTitle() const { return m_shownTitle; }
    static constexpr qsizetype kShownTitleLength = 80;

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true);

    const QList<CView *> &Views() const { return m_views; }
    void AddView(CView *view);
    void RemoveView(CView *view);
    // Tells every view but sender that the document changed as a whole.
    void UpdateAllViews(CView *sender = nullptr);

    // A report from the server, handed to every open document once, in the
    // order the reports arrived. The default ignores it.
    virtual void OnSrcpReport(const SrcpReport &report);
    // A connection to the server has just been made (the first or a new
    // one): ask it again for the state the document shows. The default asks
    // nothing.
    virtual void OnServerConnected() {}

    // Life cycle, run by the template. Return false to abandon the document.
    // A new document: the default does nothing more and succeeds.
    virtual bool OnNewDocument();
    // Reads the file; on failure shows the standard message, naming the
    // file and the reason, and returns false.
    virtual bool OnOpenDocument(const QString &path);
    // Writes the file; on failure shows the standard message with the
    // reason and returns false, the document staying modified.
    virtual bool OnSaveDocument(const QString &path);
    // Asked before the last view closes; false keeps the document open.
    // The default asks whether to save a modified document.
    virtual bool SaveModified();
    // Just before the template deletes the document.
    virtual void OnCloseDocument() {}

    // Save (IdFileSave): to the current path, or through Save As without one.
    bool DoFileSave();
    // Save As (IdFileSaveAs) when path is empty: asks for a path first. On
    // success the document takes the path.
    virtual bool DoSave(const QString &path);

signals:
    void TitleChanged(const QString &title);
    void ModifiedChanged(bool modified);
    void PathAdded(const QString &path); // for the recent-file list
    // The document's content gave it a new name (a locomotive's settings
    // were confirmed); the title already carries it. A new file name
    // (SetPathName) does not count.
    void Renamed();

protected:
    // The document's file format. Write through SaveFile so a failed save
    // never replaces the previous file; on failure `reason` says why, when
    // reading as when writing.
    virtual LoadResult LoadFromFile(const QString &path, QString &reason) = 0;
    virtual bool SaveToFile(const QString &path, QString &reason) = 0;
    // The standard message of a failed save, with its reason below it.
    void ShowSaveFailure(const QString &path, const QString &reason) const;
    // Asks the user for a file name to save under; empty when cancelled.
    virtual QString PromptSaveAsPath();
    // Parent for message boxes and dialogs: the first view, if any.
    QWidget *DialogParent() const;

private:
    CDocTemplate *m_template;
    QString m_pathName;
    QString m_title;
    QString m_shownTitle;
    bool m_modified = false;
    QList<CView *> m_views;
};
