#pragma once

#include <QMdiSubWindow>

class CView;
class QFrame;

// The frame around every document view: an MDI child that cannot be
// maximised by its caption button. It shows its document type's icon, the
// document's title (with the window number when a document has several
// windows) and its modified mark, and lets the view limit the frame's size.
class CChildFrame : public QMdiSubWindow
{
    Q_OBJECT

public:
    explicit CChildFrame(QWidget *parent = nullptr);

    // Takes ownership of the view's widget.
    void SetView(CView *view);
    CView *View() const { return m_view; }
    // Forgets the view so the frame closes without asking its document.
    void DetachView() { m_view = nullptr; }
    void UpdateTitle();
    void ApplySizeLimit();
    // The bar across the top of the view offering to read the document's
    // file again after it was changed from outside.
    void ShowReloadBar(bool shown);
    QFrame *ReloadBar() const { return m_reloadBar; }

signals:
    // Emitted once the frame has agreed to close; the view is still alive.
    void Closed(CChildFrame *frame);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void PlaceReloadBar();

    CView *m_view = nullptr;
    QFrame *m_reloadBar = nullptr;
};
