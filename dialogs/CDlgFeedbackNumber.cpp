/*
 * Asks for the number and name of a new feedback block and, through CreateBlock, files that block
 * in the plan. CFeedbackNumberFields holds the controls and their checks; the plan itself stays
 * untouched until the dialog has been accepted.
 */
#include "dialogs/CDlgFeedbackNumber.h"

#include "dialogs/CFeedbackNumberFields.h"
#include "dialogs/DialogControls.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "trackplan/CTrackPlan.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

// The null argument says that no existing block is being edited, so no number is exempt from the
// in-use warning.
CDlgFeedbackNumber::CDlgFeedbackNumber(const CTrackPlan &plan, QWidget *parent)
    : QDialog(parent)
    , m_fields(new CFeedbackNumberFields(plan.FeedbackBlocks(), nullptr, this))
{
    setWindowTitle(ResString(IdsFeedbackNumberCaption));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_fields);
    layout->addWidget(MakeOkCancelButtons(this));
    m_fields->SetValues(1, QString());
}

int CDlgFeedbackNumber::Number() const
{
    return m_fields->Number();
}

QString CDlgFeedbackNumber::Name() const
{
    return m_fields->Name();
}

void CDlgFeedbackNumber::accept()
{
    if (m_fields->Read())
        QDialog::accept();
}

bool CDlgFeedbackNumber::CreateBlock(CTrackPlan &plan, QWidget *parent)
{
    CDlgFeedbackNumber dialog(plan, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The cast loses nothing, because accept() lets only 1..2048 through.
    plan.CreateFeedbackBlock(uint16_t(dialog.Number()), dialog.Name());
    return true;
}
