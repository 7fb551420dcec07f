#include "trackplan/CTrackPlanXml.h"

#include "resources/Windows1252.h"
#include "trackplan/CTrackPlan.h"
#include "trackplan/CTrackPlanFile.h"

#include <QBuffer>
#include <charconv>

namespace {

constexpr qsizetype kSlice = 64 * 1024;

class XmlOut
{
public:
    explicit XmlOut(QIODevice &device)
        : m_device(device)
    {
        bytes.reserve(kSlice + 1024);
    }

    QByteArray bytes;

    // Hands the text so far to the device once a slice is full.
    void Pass()
    {
        if (bytes.size() >= kSlice)
            Flush();
    }
    bool Flush()
    {
        // A short write is continued, as CArchiveWriter does.
        for (qsizetype done = 0; m_ok && done < bytes.size();) {
            const qint64 written = m_device.write(bytes.constData() + done, bytes.size() - done);
            m_ok = written > 0;
            done += qMax<qint64>(written, 0);
        }
        bytes.clear();
        return m_ok;
    }

    XmlOut &Text(const char *text)
    {
        bytes.append(text);
        return *this;
    }
    XmlOut &Number(int value)
    {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        bytes.append(digits, end - digits);
        return *this;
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

private:
    QIODevice &m_device;
    bool m_ok = true;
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
            const CTrackElement *element = plan.ElementAt(c, r);
            if (element->GetKind() == KindEmpty)
                continue;
            out.Text("\t\t<Track Type=\"").Number(element->GetKind()).Text("\" X=\"").Number(c);
            out.Text("\" Y=\"").Number(r).Text("\">\r\n");
            for (int i = 0; i < element->FieldCount(); ++i) {
                const char *name = element->FieldName(i);
                out.Text("\t\t\t<").Text(name).Text(">").Number(element->FieldValue(i));
                out.Text("</").Text(name).Text(">\r\n");
            }
            out.Text("\t\t</Track>\r\n");
            out.Pass();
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
        out.bytes.append(ToWindows1252(EscapeAttribute(block->Name())));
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
    return out.Flush();
}

QByteArray TrackPlanToXml(const CTrackPlan &plan)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteTrackPlanXml(plan, buffer);
    return buffer.data();
}
