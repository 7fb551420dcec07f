#include "trackplan/CTrackPlanXml.h"

#include "fileio/CSliceWriter.h"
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

// Whether XML 1.0 allows the code point in a document at all.
bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The code point starting at text[i], i advanced past it; an unpaired
// surrogate stands for itself.
char32_t NextCodePoint(QStringView text, qsizetype &i)
{
    const QChar c = text[i++];
    if (c.isHighSurrogate() && i < text.size() && text[i].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i++]);
    return c.unicode();
}

// An attribute value in the declared ISO-8859-1: Latin-1 text as its bytes;
// the reserved characters as entities; tab and line ends, which a parser
// would read as blanks, and everything beyond Latin-1 (the characters only
// Windows-1252 has among them) as numeric references; what XML 1.0 forbids
// as U+FFFD, visibly.
void AppendAttribute(XmlOut &out, QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        const char32_t c = NextCodePoint(text, i);
        if (c == u'&')
            out.Text("&amp;");
        else if (c == u'<')
            out.Text("&lt;");
        else if (c == u'"')
            out.Text("&quot;");
        else if (c >= 0x20 && c <= 0xFF)
            out.Append(char(c));
        else
            out.Text("&#").Number(int(IsXmlChar(c) ? c : char32_t(QChar::ReplacementCharacter))).Text(";");
    }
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
        AppendAttribute(out, block->Name());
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
