#pragma once

#include <QHash>
#include <QTreeWidget>

class CDocument;
class CView;

// What the two trees of the overview window share: one column without a
// header, expand buttons and lines down to the root, one bold top-level item
// per listed document, and an entry whose text the tree's width cuts off
// shown in full as a tool tip over the entry.
//
// A document's item shows what the document's windows show as their
// title, and follows it.
//
// Every item carries one value (ItemValue): the document for a top-level
// item, a marker (the item's type minus QTreeWidgetItem::UserType, a small
// number that no document's address can equal) for every other item.
//
// The user selecting an item (click or keys) calls OnSelected once. Items
// that the tree's own operations add or remove never do, even when Qt moves
// the selection because the selected item went away.
class COverviewTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit COverviewTree(QWidget *parent = nullptr);

    static quintptr ItemValue(const QTreeWidgetItem *item);
    // The document of a top-level item; null for any other item.
    static CDocument *DocumentOf(const QTreeWidgetItem *item);
    // The first top-level item whose value is the document; null when none.
    QTreeWidgetItem *FindDocumentItem(const CDocument *document) const;

protected:
    // A bold top-level item with the document's title and the document as
    // its value, not yet in the tree, so that its children can be added
    // without the tree taking note of each.
    static QTreeWidgetItem *MakeDocumentItem(CDocument *document);
    // Appends a document's item after the others; from now on its text
    // follows the document's title.
    void AppendTopLevel(QTreeWidgetItem *item);
    // Collapses the item and deletes it with everything below it.
    void DeleteItem(QTreeWidgetItem *item);

    // Brings the frame of the view to the top, gives it the focus and makes
    // it the active window of its MDI area.
    static void ActivateView(CView *view);

    virtual void OnSelected(QTreeWidgetItem *item) = 0;

    // Held while the tree changes its items: selection changes that Qt makes
    // meanwhile are not the user's.
    class Changing
    {
    public:
        explicit Changing(COverviewTree &tree)
            : m_tree(tree)
            , m_outer(tree.m_changing)
        {
            tree.m_changing = true;
        }
        ~Changing() { m_tree.m_changing = m_outer; }
        Changing(const Changing &) = delete;
        Changing &operator=(const Changing &) = delete;

    private:
        COverviewTree &m_tree;
        bool m_outer;
    };

    bool viewportEvent(QEvent *event) override;

private:
    void OnSelectionChanged();
    static void KeepTipOnTop();

    bool m_changing = false;
    QHash<const CDocument *, QMetaObject::Connection> m_titles;
};
