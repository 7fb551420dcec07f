/*
 * Shows a plan's present size and takes either a new size or the wish to trim the plan. It doesn't
 * resize anything itself: the caller tells the outcomes apart by the result of exec() and then
 * reads the members. OK and the trim button both go through ReadFields(), which refreshes these
 * members before the dialog closes.
 */
#include "dialogs/CDlgPlanSize.h"

#include "dialogs/PlanSizeFields.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "widgets/DialogLook.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Adds one labelled row whose field only displays its value. The callers ignore the returned
// field, which belongs to its parent widget.
QLineEdit *ReadOnlyField(QGridLayout *grid, int row, const QString &label, int value, QWidget *parent)
{
    auto *edit = new QLineEdit(QString::number(value), parent);
    MakeDisplayOnly(edit);
    auto *text = new QLabel(label, parent);
    text->setBuddy(edit);
    grid->addWidget(text, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

} // namespace

// The new size starts as the current one, so the getters hold a usable size even before any field
// is read.
CDlgPlanSize::CDlgPlanSize(int columns, int rows, QWidget *parent)
    : QDialog(parent)
    , m_newColumns(columns)
    , m_newRows(rows)
{
    setWindowTitle(ResString(IdsPlanSizeCaption));
    auto *layout = new QVBoxLayout(this);

    auto *current = new QGroupBox(ResString(IdsPlanSizeCurrent), this);
    auto *currentGrid = new QGridLayout(current);
    ReadOnlyField(currentGrid, 0, ResString(IdsPlanSizeColumns), columns, current);
    ReadOnlyField(currentGrid, 1, ResString(IdsPlanSizeRows), rows, current);
    layout->addWidget(current);

    auto *wanted = new QGroupBox(ResString(IdsPlanSizeNew), this);
    auto *wantedGrid = new QGridLayout(wanted);
    // Preset with the current size, so OK without typing gives the same size back.
    const SizeFields fields = AddSizeFields(wantedGrid, 0, columns, rows, wanted);
    m_columnsEdit = fields.columns;
    m_rowsEdit = fields.rows;
    layout->addWidget(wanted);

    auto *optimize = new QGroupBox(ResString(IdsPlanSizeOptimizeGroup), this);
    auto *optimizeLayout = new QVBoxLayout(optimize);
    m_border = new QCheckBox(ResString(IdsPlanSizeBorder), optimize);
    m_optimize = new QPushButton(ResString(IdsPlanSizeOptimize), optimize);
    // Push buttons in a dialog are auto-default, so Enter would press this one while it has the
    // focus. Turning that off leaves Enter to the OK button.
    m_optimize->setAutoDefault(false);
    optimizeLayout->addWidget(m_border);
    optimizeLayout->addWidget(m_optimize);
    layout->addWidget(optimize);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(ResString(IdsOk), QDialogButtonBox::AcceptRole);
    buttons->addButton(ResString(IdsCancel), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgPlanSize::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgPlanSize::reject);
    connect(m_optimize, &QPushButton::clicked, this, &CDlgPlanSize::OnOptimize);
}

bool CDlgPlanSize::ReadFields(bool checkSize)
{
    // Read first, so that the border choice is stored even if a size field is refused below.
    m_keepBorder = m_border->isChecked();
    return ReadPlanSize(m_columnsEdit, m_rowsEdit, checkSize, m_newColumns, m_newRows);
}

void CDlgPlanSize::accept()
{
    // A refused size keeps the dialog open, so the user can correct it.
    if (ReadFields(true))
        QDialog::accept();
}

// The new size is not used by the trimming, but the fields are read (and a
// bad entry refused) as on OK.
void CDlgPlanSize::OnOptimize()
{
    // With false the fields need only hold integers, as the size won't be applied. The result 100
    // can't be mistaken for Rejected (0) or Accepted (1).
    if (ReadFields(false))
        done(Optimize);
}
