#include "bars/CLocoTree.h"

#include "app/CDocument.h"
#include "app/CView.h"

CLocoTree::CLocoTree(QWidget *parent)
    : COverviewTree(parent)
{}

void CLocoTree::AddLocoItem(CDocument *document)
{
    if (!document || FindDocumentItem(document))
        return;
    AppendTopLevel(MakeDocumentItem(document));
    connect(document, &CDocument::Renamed, this, [this, document] { RenameLocoItem(document); });
    connect(document, &QObject::destroyed, this, [this, document] { RemoveLocoItem(document); });
}

void CLocoTree::RenameLocoItem(CDocument *document)
{
    if (QTreeWidgetItem *item = FindDocumentItem(document))
        item->setText(0, document->GetShownTitle());
}

void CLocoTree::RemoveLocoItem(CDocument *document)
{
    if (QTreeWidgetItem *item = FindDocumentItem(document)) {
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
