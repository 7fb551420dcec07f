#pragma once

class CTrackDoc;
class QWidget;

// The dialogs of the track plan commands, each ending in one of the
// document's operations.
namespace PlanCommandDialogs {

// "Gleisplangröße": OK resizes, "Optimieren" trims the plan.
void ChangeSize(CTrackDoc &doc, QWidget *parent);
// The digital dialogs (IdCheckNumbers, IdShowLinks, IdCreateFeedbackBlock,
// IdShowFeedbackBlocks, IdSwitchTurnout); whether the plan changed.
bool RunDigital(int id, CTrackDoc &doc, QWidget *parent);

} // namespace PlanCommandDialogs
