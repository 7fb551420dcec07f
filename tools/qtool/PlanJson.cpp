/*
 * Turns the data model into JSON in two ways: a track plan is written piece by piece to a
 * CJsonStream, while a locomotive is built as one QJsonObject and returned. WritePlanJson opens
 * and closes the arrays and objects itself and lets its helpers write into the same stream, so
 * every Begin call needs its End call in the right place, also across helpers.
 */
#include "PlanJson.h"

#include "JsonStream.h"
#include "locomotive/CLocoData.h"
#include "trackplan/CTrackPlan.h"

#include <QJsonArray>
#include <algorithm>
#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

struct NamedValue
{
    const char *Name;
    int Value;
};

void Position(CJsonStream &out, const CTrackElement *element)
{
    out.BeginArray().Value(element->GetColumn()).Value(element->GetRow()).EndArray();
}

// The members are gathered first and written last, because the cell's own three and the element's
// fields have to be merged into one order by name.
void Tile(CJsonStream &out, int column, int row, const CTrackGrid::Tile &tile)
{
    // At most the 11 fields of a three-way turnout and the three of the cell.
    std::array<NamedValue, 16> members;
    size_t count = 0;
    members[count++] = {"Column", column};
    members[count++] = {"Row", row};
    members[count++] = {"Kind", tile.Kind};
    // A cell without an element has no fields to list, so its direction is given instead.
    if (tile.Element) {
        // Three entries are taken already, so at most 13 fields fit; the test of count keeps the
        // loop inside the array.
        for (int i = 0; i < tile.Element->FieldCount() && count < members.size(); ++i)
            members[count++] = {tile.Element->FieldName(i), tile.Element->FieldValue(i)};
    } else {
        members[count++] = {kDirectionField, tile.Direction};
    }
    // Only the first count entries have been filled, so the sort must stop there. The texts are
    // compared, not the pointers: "Column" comes before "Kind" and "Kind" before "Row".
    std::sort(members.begin(), members.begin() + ptrdiff_t(count),
              [](const NamedValue &a, const NamedValue &b) { return std::strcmp(a.Name, b.Name) < 0; });
    out.BeginObject();
    for (size_t i = 0; i < count; ++i)
        out.Key(members[i].Name).Value(members[i].Value);
    out.EndObject();
}

template <typename T, size_t N> QJsonArray ArrayOf(const std::array<T, N> &values)
{
    QJsonArray array;
    for (const T &value : values)
        array.append(value);
    return array;
}

} // namespace

// The order by name is kept by hand here: Columns, FeedbackBlocks, Links, Rows, Tiles. A new
// member has to be written at its place in that order.
void WritePlanJson(const CTrackPlan &plan, CJsonStream &out)
{
    out.BeginObject();
    out.Key("Columns").Value(plan.Columns());
    out.Key("FeedbackBlocks").BeginArray();
    for (const CFeedbackBlock *block : plan.FeedbackBlocks().Blocks()) {
        out.BeginObject().Key("Name").Value(block->Name()).Key("Number").Value(block->Number());
        out.Key("Tiles").BeginArray();
        for (const CTrackElement *tile : block->Tiles())
            Position(out, tile);
        out.EndArray().EndObject();
    }
    out.EndArray();
    out.Key("Links").BeginArray();
    for (const CTurnoutLink &link : plan.Links()) {
        out.BeginObject().Key("First");
        Position(out, link.First);
        out.Key("Second");
        Position(out, link.Second);
        out.EndObject();
    }
    out.EndArray();
    out.Key("Rows").Value(plan.Rows());
    out.Key("Tiles").BeginArray();
    // Tiles come row by row and empty cells are left out, so a position in the array says nothing
    // about the cell; Column and Row in each tile do.
    for (int r = 0; r < plan.Rows(); ++r) {
        for (int c = 0; c < plan.Columns(); ++c) {
            const CTrackGrid::Tile tile = plan.TileAt(c, r);
            if (tile.Kind != KindEmpty)
                Tile(out, c, r, tile);
        }
    }
    out.EndArray();
    out.EndObject();
}

QJsonObject LocoToJson(const CLocoData &loco)
{
    return QJsonObject{
        {u"m_nFunctions"_s, loco.m_nFunctions},
        {u"m_nShownSteps"_s, loco.m_nShownSteps},
        {u"m_nDecoderSteps"_s, loco.m_nDecoderSteps},
        {u"m_nPictureMode"_s, loco.m_nPictureMode},
        {u"m_nAddress"_s, loco.m_nAddress},
        {u"m_nFunctionReserved"_s, ArrayOf(loco.m_nFunctionReserved)},
        {u"m_nSpeedFeedback"_s, loco.m_nSpeedFeedback},
        {u"m_bMomentary"_s, ArrayOf(loco.m_bMomentary)},
        {u"m_strFunctionName"_s, ArrayOf(loco.m_strFunctionName)},
        {u"m_strProtocol"_s, loco.m_strProtocol},
        {u"m_strPicture"_s, loco.m_strPicture},
        {u"m_strName"_s, loco.m_strName},
    };
}
