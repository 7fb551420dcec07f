#pragma once

#include "resources/CommandIds.h"
#include "resources/StringIds.h"

#include <array>

// The tile kinds of the track editor, indexed by element kind (0 empty to
// 7 crossing): the command that chooses the kind and its menu text, which
// also names the step that places it.
struct TileKindIds
{
    int command;
    int menuText;
};

inline constexpr std::array<TileKindIds, 8> kTileKindIds = {{
    {IdToolEmpty, IdsMenuToolEmpty},
    {IdToolStraight, IdsMenuToolStraight},
    {IdToolCurve, IdsMenuToolCurve},
    {IdToolTurnout, IdsMenuToolTurnout},
    {IdTool3WayTurnout, IdsMenuTool3WayTurnout},
    {IdToolEnd, IdsMenuToolEnd},
    {IdToolSignal, IdsMenuToolSignal},
    {IdToolCrossing, IdsMenuToolCrossing},
}};
