#include "PlanJson.h"

#include "loco/CLocoData.h"
#include "trackplan/CTrackPlan.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

QJsonArray PositionOf(const CTrackElement *element)
{
    return QJsonArray{element->GetColumn(), element->GetRow()};
}

QJsonObject TileToJson(const CTrackElement &element)
{
    QJsonObject tile{
        {u"Column"_s, element.GetColumn()}, {u"Row"_s, element.GetRow()}, {u"Kind"_s, element.GetKind()}};
    for (const CTrackElement::Field &field : element.Fields())
        tile.insert(QString::fromLatin1(field.Name), field.Value);
    return tile;
}

template <typename T, size_t N> QJsonArray ArrayOf(const std::array<T, N> &values)
{
    QJsonArray array;
    for (const T &value : values)
        array.append(value);
    return array;
}

} // namespace

QJsonObject PlanToJson(const CTrackPlan &plan)
{
    QJsonArray tiles;
    for (int r = 0; r < plan.Rows(); ++r) {
        for (int c = 0; c < plan.Columns(); ++c) {
            const CTrackElement *element = plan.ElementAt(c, r);
            if (element->GetKind() != KindEmpty)
                tiles.append(TileToJson(*element));
        }
    }
    QJsonArray links;
    for (const CTurnoutLink &link : plan.Links())
        links.append(
            QJsonObject{{u"First"_s, PositionOf(link.First)}, {u"Second"_s, PositionOf(link.Second)}});
    QJsonArray blocks;
    for (const CFeedbackBlock *block : plan.FeedbackBlocks().Blocks()) {
        QJsonArray blockTiles;
        for (const CTrackElement *tile : block->Tiles())
            blockTiles.append(PositionOf(tile));
        blocks.append(QJsonObject{
            {u"Number"_s, block->Number()}, {u"Name"_s, block->Name()}, {u"Tiles"_s, blockTiles}});
    }
    return QJsonObject{{u"Columns"_s, plan.Columns()},
                       {u"Rows"_s, plan.Rows()},
                       {u"Tiles"_s, tiles},
                       {u"Links"_s, links},
                       {u"FeedbackBlocks"_s, blocks}};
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
