/*
 * Asks for the column and row of a tile. AddField builds both input rows, and accept checks them
 * with ReadIntField before it stores the numbers, so X() and Y() stay 0 until both inputs have
 * passed.
 */
#include "dialogs/CDlgAddTrack.h"

#include "dialogs/DialogControls.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "widgets/CPropertyPage.h"
#include "widgets/CSpinButton.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

enum Control : int
{
    IdX = 1086,
    IdY = 1087,
    IdXSpin = 1088,
    IdYSpin = 1089,
};

// A field starting at 0 whose spin covers 1..maximum.
QLineEdit *AddField(QGridLayout *grid, int row, int labelId, int editId, int spinId, int maximum,
                    QWidget *parent)
{
    auto *edit = new QLineEdit(QStringLiteral("0"), parent);
    edit->setObjectName(QString::number(editId));
    auto *spin = new CSpinButton(edit, parent);
    spin->setObjectName(QString::number(spinId));
    // qMax keeps the range from turning upside down: a maximum of 0 gives 1..1 instead of 1..0.
    // accept still checks against the maximum as passed in.
    spin->SetRange(1, qMax(1, maximum));
    auto *label = new QLabel(ResString(labelId), parent);
    label->setBuddy(edit);
    auto *box = new QHBoxLayout;
    box->setSpacing(0);
    box->addWidget(edit);
    box->addWidget(spin);
    grid->addWidget(label, row, 0);
    grid->addLayout(box, row, 1);
    return edit;
}

} // namespace

CDlgAddTrack::CDlgAddTrack(int columns, int rows, QWidget *parent)
    : QDialog(parent)
    , m_columns(columns)
    , m_rows(rows)
{
    setWindowTitle(ResString(IdsAddTrackCaption));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(ResString(IdsAddTrackIntro), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *grid = new QGridLayout;
    m_xEdit = AddField(grid, 0, IdsAddTrackX, IdX, IdXSpin, columns, this);
    m_yEdit = AddField(grid, 1, IdsAddTrackY, IdY, IdYSpin, rows, this);
    layout->addLayout(grid);
    layout->addWidget(MakeOkCancelButtons(this));
}

void CDlgAddTrack::accept()
{
    int x = 0;
    int y = 0;
    // The || stops at the first failing field, so X is dealt with before Y is looked at. The
    // locals keep m_x and m_y unchanged when X passes and Y fails.
    if (!ReadIntField(m_xEdit, 1, m_columns, x) || !ReadIntField(m_yEdit, 1, m_rows, y))
        return;
    m_x = x;
    m_y = y;
    // Closes the dialog as accepted; the early return above keeps it open.
    QDialog::accept();
}
