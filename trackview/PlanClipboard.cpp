/*
 * Moves plan regions between a document and the system clipboard. Copy and Cut start from the
 * bounding rectangle of the selection, and Copy publishes it twice, as an encoded region that
 * Paste can decode and as readable text. Without a selection each operation returns before it
 * touches clipboard or plan.
 */
#include "trackview/PlanClipboard.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "plandoc/CTrackDoc.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace PlanClipboard {

namespace {

std::optional<QRect> SelectedRect(const CTrackPlan &plan)
{
    std::optional<QRect> rect;
    for (const CTrackElement *element : plan.Selection().Elements()) {
        const QRect cell(element->GetPosition(), QSize(1, 1));
        // Selected cells (2,1) and (4,3) give columns 2 to 4 and rows 1 to 3, so unselected tiles
        // in between are included.
        rect = rect ? rect->united(cell) : cell;
    }
    return rect;
}

QString MimeType()
{
    return QString::fromLatin1(CPlanRegion::MimeType);
}

} // namespace

void Copy(const CTrackDoc &doc)
{
    const std::optional<QRect> rect = SelectedRect(doc.Plan());
    if (!rect)
        return;
    const CPlanRegion region = doc.Plan().CopyRegion(*rect);
    auto *data = new QMimeData;
    data->setData(MimeType(), region.Encode());
    // Grid positions count from 0, the text from 1.
    data->setText(ResString(IdsClipboardText)
                      .arg(region.Columns)
                      .arg(region.Rows)
                      .arg(rect->left() + 1)
                      .arg(rect->top() + 1));
    // The clipboard takes ownership of data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

void Cut(CTrackDoc &doc)
{
    const std::optional<QRect> rect = SelectedRect(doc.Plan());
    if (!rect)
        return;
    // Copied before the document's Cut runs, since Copy reads the tiles and the selection from the
    // plan.
    Copy(doc);
    doc.Cut(*rect);
}

void Paste(CTrackDoc &doc)
{
    const std::optional<QPoint> cell = doc.Plan().GetLastSelectedPosition();
    if (!cell)
        return;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // A foreign format and data that Decode rejects both end as no region and give the same
    // message.
    const std::optional<CPlanRegion> region =
        data && data->hasFormat(MimeType()) ? CPlanRegion::Decode(data->data(MimeType())) : std::nullopt;
    if (!region) {
        doc.Message(ResString(IdsPasteNoRegion));
        return;
    }
    doc.Paste(*region, *cell);
}

} // namespace PlanClipboard
