/*
 * Keeps the locomotive list by handing its items to the base tree, and watches each document's
 * destruction so that no item outlives its document.
 */
#include "bars/CLocoTree.h"

#include "docview/CDocument.h"
#include "docview/CView.h"

CLocoTree::CLocoTree(QWidget *parent)
    : COverviewTree(parent)
{}

void CLocoTree::AddLocoItem(CDocument *document)
{
    if (!document || FindDocumentItem(document))
        return;
    AppendTopLevel(MakeDocumentItem(document));
    connect(document, &QObject::destroyed, this, [this, document] { RemoveLocoItem(document); });
}

void CLocoTree::RemoveLocoItem(CDocument *document)
{
    if (QTreeWidgetItem *item = FindDocumentItem(document)) {
        // Cuts the destroyed connection along with the others, so a document removed and added
        // again is not watched twice.
        document->disconnect(this);
        DeleteItem(item);
    }
}

void CLocoTree::OnSelected(QTreeWidgetItem *item)
{
    const CDocument *document = DocumentOf(item);
    if (document && !document->Views().isEmpty())
        ActivateView(document->Views().constFirst());
}
