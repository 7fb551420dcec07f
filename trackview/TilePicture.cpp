/*
 * Maps an element to the image that draws it. The kind, and for turnouts and signals also the
 * manual flag and switch position, chooses the strip; state bits and direction then choose the
 * image within it.
 */
#include "trackview/TilePicture.h"

#include "trackplan/CTrackElement.h"

static_assert(int(StateOccupied) == TileOccupied && int(StateMarked) == TileMarked,
              "an element's state bits select the image of its strip");

namespace {

int StripFor(const CTrackElement &element)
{
    switch (element.GetKind()) {
    case KindStraight:
        return StripStraight;
    case KindCurve:
        return StripCurve;
    case KindEnd:
        return StripEnd;
    case KindCrossing:
        return StripCrossing;
    case KindTurnout: {
        // The unchecked casts here rely on GetKind matching the element's concrete class.
        const auto &t = static_cast<const CTrackTurnout &>(element);
        // Manual wins over the position, so Switch is not looked at.
        if (t.Manual)
            return StripTurnoutManual;
        return t.Switch == 1 ? StripTurnoutStraight : StripTurnoutDiverging;
    }
    case Kind3WayTurnout: {
        const auto &t = static_cast<const CTrack3WayTurnout &>(element);
        if (t.Manual)
            return Strip3WayManual;
        // Any position other than 1 and 2 shows as straight.
        return t.Switch == 1 ? Strip3WayBranch1 : (t.Switch == 2 ? Strip3WayBranch2 : Strip3WayStraight);
    }
    case KindSignal: {
        const auto &s = static_cast<const CTrackSignal &>(element);
        if (s.Manual)
            return StripSignalManual;
        return s.Switch == 1 ? StripSignalProceed : (s.Switch == 2 ? StripSignalProceed2 : StripSignalStop);
    }
    default:
        return StripNone;
    }
}

} // namespace

TilePicture PictureOf(const CTrackElement &element)
{
    const int strip = StripFor(element);
    // Leaves before a direction count is needed, as the empty tile has no strip to ask about.
    if (strip == StripNone)
        return {};
    const int directions = CTilePictures::DirectionsOf(strip);
    const int direction = element.GetDirection() % directions;
    // The images lie in blocks, one block per state and one image per direction. In a strip of 4
    // directions, state 2 and direction 5 give 2 * 4 + 1 = 9.
    return {strip, (element.GetState() & 3) * directions + direction};
}
