#pragma once

#include "docview/CCmdUI.h"

#include <QSize>

class CDocument;
class QWidget;

// A view shows one document inside a CChildFrame. The widget classes of the
// document types implement it (the view is the widget; Widget() returns this).
// The frame owns the widget; the document only keeps a list of its views.
class CView : public CCmdTarget
{
public:
    ~CView() override = default;

    virtual QWidget *Widget() = 0;
    virtual CDocument *GetDocument() const = 0;

    // Called once, after the view sits in its frame and its document is loaded.
    virtual void OnInitialUpdate() {}
    // The document changed as a whole (its settings were edited, say).
    virtual void OnUpdate() {}
    // The largest size the frame's client area may take; invalid for no limit.
    virtual QSize MaximumClientSize() const { return {}; }
    // Whether the index-th popup of this document type's menu bar is enabled
    // while this view is active; asked whenever command states are refreshed.
    virtual bool IsMenuEnabled(int index) const
    {
        (void)index;
        return true;
    }
};
