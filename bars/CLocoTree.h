#pragma once

#include "bars/COverviewTree.h"

// The locomotive tab of the overview: one bold top-level item per open
// locomotive, with the title its window shows.
class CLocoTree : public COverviewTree
{
    Q_OBJECT

public:
    explicit CLocoTree(QWidget *parent = nullptr);

    // Appends the document's item; a document listed already is left as it
    // is. From now on the item follows the document's title, and it goes
    // when the document is destroyed, if not before.
    void AddLocoItem(CDocument *document);
    void RemoveLocoItem(CDocument *document);

protected:
    // Brings the document's first window to the front; nothing for a
    // document without a window.
    void OnSelected(QTreeWidgetItem *item) override;
};
