/*
 * Runs the dialogs and turns their outcome into plain values: a cancelled new plan gives nullopt,
 * a cancelled save an empty string. The accessory sheet's result is passed on as it is.
 */
#include "trackview/CPlanDialogs.h"

#include "dialogs/CAccessorySheet.h"
#include "dialogs/CDlgNewPlan.h"
#include "filedialog/CCustomFileDialog.h"
#include "trackplan/CTrackPlan.h"

std::optional<IPlanDialogs::NewPlan> CPlanDialogs::AskNewPlan(QWidget *parent)
{
    CDlgNewPlan dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return NewPlan{dialog.Name(), dialog.Columns(), dialog.Rows()};
}

QString CPlanDialogs::AskSavePath(QWidget *parent, const QString &initial, const QStringList &filters)
{
    CCustomFileDialog dialog(parent, QString(), initial, filters);
    // Accepting without a file counts as cancelling, so constFirst never meets an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool CPlanDialogs::EditAccessory(const CTrackPlan &plan, CTrackElement &element, QWidget *parent)
{
    return CAccessorySheet::EditElement(plan, element, plan.Sink(), parent);
}
