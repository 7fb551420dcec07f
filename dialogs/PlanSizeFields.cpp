/*
 * Puts a pair of number fields with spin buttons into a grid and reads such a pair back as a plan
 * size. AddSizeFields() creates the two, and ReadPlanSize() checks each field first and then both
 * together.
 */
#include "dialogs/PlanSizeFields.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "trackplan/CTrackPlan.h"
#include "widgets/CPropertyPage.h"
#include "widgets/CSpinButton.h"
#include "widgets/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <climits>

bool ReadPlanSize(QLineEdit *columnsEdit, QLineEdit *rowsEdit, bool checkSize, int &columns, int &rows)
{
    // The full int range lets every integer pass, so only the test for an integer remains.
    const int low = checkSize ? 1 : INT_MIN;
    const int high = checkSize ? CTrackPlan::MaxSide : INT_MAX;
    int c = 0;
    int r = 0;
    // The rows are not read once the columns have failed, so only the first failing field is
    // reported.
    if (!ReadIntField(columnsEdit, low, high, c) || !ReadIntField(rowsEdit, low, high, r))
        return false;
    // Two sides that are each allowed can still give too many cells; the product is formed in 64
    // bits so that it cannot overflow.
    if (checkSize && qint64(c) * r > CTrackPlan::MaxCells) {
        ShowMessageBox(columnsEdit->window(), ResString(IdsPlanTooLarge).arg(CTrackPlan::MaxCells));
        columnsEdit->setFocus();
        columnsEdit->selectAll();
        return false;
    }
    // Written only after all checks, so the caller's values stay as they were on failure.
    columns = c;
    rows = r;
    return true;
}

namespace {

QLineEdit *AddField(QGridLayout *grid, int row, const QString &label, int value, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    auto *spin = new CSpinButton(edit, parent);
    spin->SetRange(1, CTrackPlan::MaxSide);
    spin->SetAcceleration(1000, 10);
    spin->SetPos(value);
    auto *text = new QLabel(label, parent);
    text->setBuddy(edit);
    auto *box = new QHBoxLayout;
    box->setSpacing(0);
    box->addWidget(edit);
    box->addWidget(spin);
    grid->addWidget(text, row, 0);
    grid->addLayout(box, row, 1);
    return edit;
}

} // namespace

SizeFields AddSizeFields(QGridLayout *grid, int row, int columns, int rows, QWidget *parent)
{
    return {AddField(grid, row, ResString(IdsPlanSizeColumns), columns, parent),
            AddField(grid, row + 1, ResString(IdsPlanSizeRows), rows, parent)};
}
