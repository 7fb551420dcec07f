/*
 * Asks for the name and size of a new plan. ReadFields() copies the controls into the members that
 * the caller reads after the dialog is accepted. It runs on each change of the name, to set the OK
 * button, and once more on OK, then with the size check.
 */
#include "dialogs/CDlgNewPlan.h"

#include "dialogs/PlanSizeFields.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDlgNewPlan::CDlgNewPlan(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(ResString(IdsNewPlanCaption));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(ResString(IdsNewPlanIntro), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *grid = new QGridLayout;
    m_nameEdit = new QLineEdit(this);
    auto *nameLabel = new QLabel(ResString(IdsNewPlanName), this);
    nameLabel->setBuddy(m_nameEdit);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_nameEdit, 0, 1);
    // The size fields follow the name in grid row 1 and start with the members' presets, 10 by 10.
    const SizeFields fields = AddSizeFields(grid, 1, m_columns, m_rows, this);
    m_columnsEdit = fields.columns;
    m_rowsEdit = fields.rows;
    layout->addLayout(grid);

    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(ResString(IdsOk), QDialogButtonBox::AcceptRole);
    buttons->addButton(ResString(IdsCancel), QDialogButtonBox::RejectRole);
    m_ok->setDefault(true);
    // The name starts empty, so OK stays off until OnNameChanged() turns it on.
    m_ok->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgNewPlan::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgNewPlan::reject);
    connect(m_nameEdit, &QLineEdit::textChanged, this, &CDlgNewPlan::OnNameChanged);
}

void CDlgNewPlan::OnNameChanged()
{
    if (!ReadFields(false))
        return;
    m_ok->setEnabled(!m_name.isEmpty());
}

bool CDlgNewPlan::ReadFields(bool checkSize)
{
    // The name is taken before the size is read, so it is current even when a size field is
    // refused.
    m_name = m_nameEdit->text();
    return ReadPlanSize(m_columnsEdit, m_rowsEdit, checkSize, m_columns, m_rows);
}

void CDlgNewPlan::accept()
{
    // Tests the name again because accept() is public and can be called without the OK button.
    if (!ReadFields(true) || m_name.isEmpty())
        return;
    QDialog::accept();
}
