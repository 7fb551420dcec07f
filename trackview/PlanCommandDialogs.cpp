/*
 * Runs the modal dialogs behind the plan commands and turns their outcome into calls on the
 * document. For most digital commands the document's operation is called first and opens the
 * dialog through a callback, so the operation surrounds the whole edit.
 */
#include "trackview/PlanCommandDialogs.h"

#include "dialogs/CDlgCheckNumbers.h"
#include "dialogs/CDlgFeedbackList.h"
#include "dialogs/CDlgFeedbackNumber.h"
#include "dialogs/CDlgLinks.h"
#include "dialogs/CDlgPlanSize.h"
#include "dialogs/CDlgSwitchTurnout.h"
#include "resources/CommandIds.h"
#include "plandoc/CTrackDoc.h"

namespace PlanCommandDialogs {

namespace {

// A dialog's answer to whether it changed anything.
template <typename Dialog> bool Changed(Dialog &dialog)
{
    // The exec result is ignored: what the dialog reports as changed counts however it was closed.
    dialog.exec();
    return dialog.Changed();
}

} // namespace

void ChangeSize(CTrackDoc &doc, QWidget *parent)
{
    CDlgPlanSize dialog(doc.Plan().Columns(), doc.Plan().Rows(), parent);
    const int result = dialog.exec();
    // Optimize is a result code of its own beside Accepted; any other result leaves the document
    // alone.
    if (result == QDialog::Accepted)
        doc.Resize(dialog.NewColumns(), dialog.NewRows());
    else if (result == CDlgPlanSize::Optimize)
        doc.Optimize(dialog.KeepBorder());
}

bool RunDigital(int id, CTrackDoc &doc, QWidget *parent)
{
    CTrackPlan &plan = doc.Plan();
    switch (id) {
    case IdSwitchTurnout: {
        // Works with the plan's sink outside the document's operations, and counts as no plan
        // change whatever happens in the dialog.
        CDlgSwitchTurnout dialog(plan, plan.Sink(), parent);
        dialog.exec();
        return false;
    }
    case IdCheckNumbers:
        // The callbacks capture by reference, so they must run before this call returns. An
        // accessory edited from within the dialog goes through the document as well.
        return doc.CheckNumbers([&] {
            CDlgCheckNumbers dialog(
                plan, [&doc](CTrackElement &element) { return doc.EditAccessory(&element); }, parent);
            return Changed(dialog);
        });
    case IdShowLinks:
        return doc.EditLinks([&] {
            CDlgLinks dialog(plan, parent);
            return Changed(dialog);
        });
    case IdCreateFeedbackBlock:
        return doc.MakeBlock([&] { return CDlgFeedbackNumber::CreateBlock(plan, parent); });
    case IdShowFeedbackBlocks:
        return doc.EditBlocks([&] {
            CDlgFeedbackList dialog(plan, parent);
            return Changed(dialog);
        });
    default:
        return false;
    }
}

} // namespace PlanCommandDialogs
