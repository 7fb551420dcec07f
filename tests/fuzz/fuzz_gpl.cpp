// Feeds arbitrary bytes to the .gpl reader. Whatever it accepts must write
// and read back to the same bytes, export to XML, and survive the grid
// operations.

#include "srcp/ISrcpSink.h"
#include "trackplan/CTrackPlan.h"
#include "trackplan/CTrackPlanFile.h"
#include "trackplan/CTrackPlanXml.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

namespace {

class NullSink : public ISrcpSink
{
public:
    void SendLine(const QString &line) override { m_length += line.size(); }

private:
    qsizetype m_length = 0;
};

QByteArray Written(const CTrackPlan &plan)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    if (!CTrackPlanFile::Write(plan, out))
        return {};
    return out.data();
}

bool ReadBytes(const QByteArray &bytes, CTrackPlan &plan)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    return CTrackPlanFile::Read(in, plan);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    NullSink sink;
    CTrackPlan plan;
    plan.SetSink(&sink);
    if (!ReadBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), plan))
        return 0;

    const QByteArray first = Written(plan);
    CTrackPlan again;
    if (!ReadBytes(first, again) || Written(again) != first)
        std::abort();
    (void)TrackPlanToXml(plan);

    // Editing huge (mostly zero-width) plans only slows the search down.
    if (plan.Columns() + plan.Rows() > 512)
        return 0;
    plan.PollFeedbackBlocks();
    plan.OnFeedback(size % 7, true);
    plan.OnSwitchInfo(int(size % 5), 1, 1);
    plan.OperateCell(0, 0);
    plan.SetEditMode(ModeTrackEditor);
    plan.InsertRow(plan.Rows() / 2, true);
    plan.InsertColumn(plan.Columns() / 2, true);
    plan.DeleteRow(0);
    plan.EraseAt(0, 0);
    plan.Optimize();
    (void)Written(plan);
    return 0;
}
