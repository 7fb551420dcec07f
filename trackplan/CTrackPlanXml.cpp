#include "trackplan/CTrackPlanXml.h"

#include "resources/Windows1252.h"
#include "trackplan/CSliceWriter.h"
#include "trackplan/CTrackPlan.h"
#include "trackplan/CTrackPlanFile.h"

#include <QBuffer>

namespace {

// The export's pieces, on a writer that hands slices to the device.
class XmlOut : public CSliceWriter
{
public:
    explicit XmlOut(QIODevice &device)
        : CSliceWriter(ToDevice(device))
    {}

    XmlOut &Text(const char *text)
    {
        Append(text);
        return *this;
    }
    XmlOut &Number(int value)
    {
        CSliceWriter::Number(value);
        return *this;
    }
    XmlOut &Tag(const char *name, int value)
    {
        return Text("\t\t\t<").Text(name).Text(">").Number(value).Text("</").Text(name).Text(">\r\n");
    }
    XmlOut &Position(const char *open, const CTrackElement *element)
    {
        return Text(open)
            .Text(" x=\"")
            .Number(element->GetColumn())
            .Text("\" y=\"")
            .Number(element->GetRow())
            .Text("\"/>\r\n");
    }
};

QString EscapeAttribute(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'"')
            out += QStringLiteral("&quot;");
        else
            out += c;
    }
    return out;
}

void WriteTracks(XmlOut &out, const CTrackPlan &plan)
{
    out.Text("\t<Tracks x=\"").Number(plan.Columns()).Text("\" y=\"").Number(plan.Rows()).Text("\">\r\n");
    for (int r = 0; r < plan.Rows(); ++r) {
        for (int c = 0; c < plan.Columns(); ++c) {
            const CTrackGrid::Tile tile = plan.TileAt(c, r);
            if (tile.Kind == KindEmpty)
                continue;
            out.Text("\t\t<Track Type=\"").Number(tile.Kind).Text("\" X=\"").Number(c);
            out.Text("\" Y=\"").Number(r).Text("\">\r\n");
            if (tile.Element) {
                for (int i = 0; i < tile.Element->FieldCount(); ++i)
                    out.Tag(tile.Element->FieldName(i), tile.Element->FieldValue(i));
            } else {
                out.Tag(kDirectionField, tile.Direction);
            }
            out.Text("\t\t</Track>\r\n");
        }
    }
    out.Text("\t</Tracks>\r\n");
}

void WriteLinks(XmlOut &out, const CTrackPlan &plan)
{
    if (plan.GetLinkCount() == 0)
        return;
    out.Text("\t<Link>\r\n");
    for (const CTurnoutLink &link : plan.Links()) {
        out.Position("\t\t<Track1", link.First);
        out.Position("\t\t<Track2", link.Second);
    }
    out.Text("\t</Link>\r\n");
}

void WriteBlocks(XmlOut &out, const CTrackPlan &plan)
{
    const std::vector<CFeedbackBlock *> blocks = plan.FeedbackBlocks().Blocks();
    if (blocks.empty())
        return;
    out.Text("\t<FeedbackBlocks>\r\n");
    for (const CFeedbackBlock *block : blocks) {
        out.Text("\t\t<FeedbackBlock Number=\"").Number(block->Number()).Text("\" Name=\"");
        const QByteArray name = ToWindows1252(EscapeAttribute(block->Name()));
        out.Append(name.constData(), name.size());
        out.Text("\">\r\n");
        for (const CTrackElement *tile : block->Tiles())
            out.Position("\t\t\t<Position", tile);
        out.Text("\t\t</FeedbackBlock>\r\n");
    }
    out.Text("\t</FeedbackBlocks>\r\n");
}

} // namespace

bool WriteTrackPlanXml(const CTrackPlan &plan, QIODevice &device)
{
    XmlOut out(device);
    out.Text("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>");
    out.Text("<Gleisplan Version=\"ZK").Number(CTrackPlanFile::Version).Text("-GPL\">\r\n");
    WriteTracks(out, plan);
    WriteLinks(out, plan);
    WriteBlocks(out, plan);
    out.Text("</Gleisplan>\r\n");
    return out.Finish();
}

QByteArray TrackPlanToXml(const CTrackPlan &plan)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteTrackPlanXml(plan, buffer);
    return buffer.data();
}
