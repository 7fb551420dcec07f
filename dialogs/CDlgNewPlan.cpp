#include "dialogs/CDlgNewPlan.h"

#include "dialogs/PlanSizeFields.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CDlgNewPlan::CDlgNewPlan(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Quendrix - Gleisbildgröße eingeben"_s);
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(u"Geben Sie hier bitte die Größe des Gleisbildes ein. Sie können die Größe "
                             u"später noch jederzeit auf Ihre Belange ändern."_s,
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *grid = new QGridLayout;
    m_nameEdit = new QLineEdit(this);
    auto *nameLabel = new QLabel(u"Name:"_s, this);
    nameLabel->setBuddy(m_nameEdit);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_nameEdit, 0, 1);
    const SizeFields fields = AddSizeFields(grid, 1, m_columns, m_rows, this);
    m_columnsEdit = fields.columns;
    m_rowsEdit = fields.rows;
    layout->addLayout(grid);

    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(u"OK"_s, QDialogButtonBox::AcceptRole);
    buttons->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole);
    m_ok->setDefault(true);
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
    m_name = m_nameEdit->text();
    return ReadPlanSize(m_columnsEdit, m_rowsEdit, checkSize, m_columns, m_rows);
}

void CDlgNewPlan::accept()
{
    if (!ReadFields(true) || m_name.isEmpty())
        return;
    QDialog::accept();
}
