#include "dialogs/CDlgPlanSize.h"

#include "dialogs/PlanSizeFields.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLineEdit *ReadOnlyField(QGridLayout *grid, int row, const QString &label, int value, QWidget *parent)
{
    auto *edit = new QLineEdit(QString::number(value), parent);
    edit->setReadOnly(true);
    auto *text = new QLabel(label, parent);
    text->setBuddy(edit);
    grid->addWidget(text, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

} // namespace

CDlgPlanSize::CDlgPlanSize(int columns, int rows, QWidget *parent)
    : QDialog(parent)
    , m_newColumns(columns)
    , m_newRows(rows)
{
    setWindowTitle(u"Größe des Gleisbildstellwerkes einstellen"_s);
    auto *layout = new QVBoxLayout(this);

    auto *current = new QGroupBox(u"aktuelle Größe"_s, this);
    auto *currentGrid = new QGridLayout(current);
    ReadOnlyField(currentGrid, 0, u"&Horizontal:"_s, columns, current);
    ReadOnlyField(currentGrid, 1, u"&Vertikal:"_s, rows, current);
    layout->addWidget(current);

    auto *wanted = new QGroupBox(u"neue Größe"_s, this);
    auto *wantedGrid = new QGridLayout(wanted);
    const SizeFields fields = AddSizeFields(wantedGrid, 0, columns, rows, wanted);
    m_columnsEdit = fields.columns;
    m_rowsEdit = fields.rows;
    layout->addWidget(wanted);

    auto *optimize = new QGroupBox(u"Optimieren"_s, this);
    auto *optimizeLayout = new QVBoxLayout(optimize);
    m_border = new QCheckBox(u"eine Reihe außen leer lassen"_s, optimize);
    m_optimize = new QPushButton(u"Optimieren"_s, optimize);
    m_optimize->setAutoDefault(false);
    optimizeLayout->addWidget(m_border);
    optimizeLayout->addWidget(m_optimize);
    layout->addWidget(optimize);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(u"OK"_s, QDialogButtonBox::AcceptRole);
    buttons->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgPlanSize::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgPlanSize::reject);
    connect(m_optimize, &QPushButton::clicked, this, &CDlgPlanSize::OnOptimize);
}

bool CDlgPlanSize::ReadFields(bool checkSize)
{
    m_keepBorder = m_border->isChecked();
    return ReadPlanSize(m_columnsEdit, m_rowsEdit, checkSize, m_newColumns, m_newRows);
}

void CDlgPlanSize::accept()
{
    if (ReadFields(true))
        QDialog::accept();
}

// The new size is not used by the trimming, but the fields are read (and a
// bad entry refused) as on OK.
void CDlgPlanSize::OnOptimize()
{
    if (ReadFields(false))
        done(Optimize);
}
