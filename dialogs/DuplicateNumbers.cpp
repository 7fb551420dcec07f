/*
 * Finds accessory numbers with several uses and reads a cell back out of an entry's text. The
 * search collects one entry per number used, sorts them so that equal numbers lie next to each
 * other, and then cuts the sorted list into runs. The way back from text to cell needs only the
 * text and no plan.
 */
#include "dialogs/DuplicateNumbers.h"

#include "trackplan/CTrackPlan.h"

#include <algorithm>
#include <tuple>

namespace {

struct Entry
{
    int number;
    NumberUse use;
};

} // namespace

std::vector<DuplicateGroup> FindDuplicateNumbers(const CTrackPlan &plan)
{
    std::vector<Entry> entries;
    entries.reserve(plan.Accessories().size());
    for (const CTrackElement *element : plan.Accessories()) {
        const int kind = element->GetKind();
        const QPoint cell = element->GetPosition();
        for (int index = 0; index < (kind == Kind3WayTurnout ? 2 : 1); ++index) {
            const int number = element->DecoderNumber(index);
            // -1 stands for no number; without this test such accessories would be grouped as if
            // they shared one.
            if (number != -1)
                entries.push_back({number, {cell.x(), cell.y(), kind}});
        }
    }
    // Number first, then the column-by-column visiting order. The two uses of
    // one three-way turnout compare equal and keep their index order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return std::tie(a.number, a.use.column, a.use.row) < std::tie(b.number, b.use.column, b.use.row);
    });

    std::vector<DuplicateGroup> groups;
    for (size_t first = 0; first < entries.size();) {
        size_t end = first + 1;
        while (end < entries.size() && entries[end].number == entries[first].number)
            ++end;
        // The run from first to end holds all uses of one number; a run of one is no duplicate and
        // is skipped.
        if (end - first >= 2) {
            DuplicateGroup group{entries[first].number, {}};
            group.uses.reserve(end - first);
            for (size_t i = first; i < end; ++i)
                group.uses.push_back(entries[i].use);
            groups.push_back(std::move(group));
        }
        first = end;
    }
    return groups;
}

std::optional<QPoint> CellFromEntryText(const QString &text)
{
    const qsizetype open = text.lastIndexOf(QLatin1Char('('));
    const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
    const qsizetype close = text.lastIndexOf(QLatin1Char(')'));
    // lastIndexOf gives -1 for a missing character, so a missing comma or bracket fails one of
    // these comparisons too.
    if (open < 0 || comma < open || close < comma)
        return std::nullopt;
    bool xOk = false;
    bool yOk = false;
    const int x = text.mid(open + 1, comma - open - 1).trimmed().toInt(&xOk);
    const int y = text.mid(comma + 1, close - comma - 1).trimmed().toInt(&yOk);
    if (!xOk || !yOk)
        return std::nullopt;
    // "Signal (12,3)" gives the cell (11,2).
    return QPoint(x - 1, y - 1);
}
