/*
 * Switches one accessory by its typed number. The work is done in accept(): it checks the number,
 * looks the accessory up in the plan, moves it on through the sink and only then closes the
 * dialog.
 */
#include "dialogs/CDlgSwitchTurnout.h"

#include "dialogs/DialogControls.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "trackplan/CTrackPlan.h"
#include "widgets/CPropertyPage.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

constexpr int IdNumber = 1066;

QLabel *Text(int id, QWidget *parent)
{
    auto *label = new QLabel(ResString(id), parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

CDlgSwitchTurnout::CDlgSwitchTurnout(CTrackPlan &plan, ISrcpSink *sink, QWidget *parent)
    : QDialog(parent)
    , m_plan(plan)
    , m_sink(sink)
{
    setWindowTitle(ResString(IdsSwitchCaption));
    // Shows 0 at first; the text is selected below so that typing replaces it.
    m_numberEdit = new QLineEdit(QString::number(m_number), this);
    m_numberEdit->setObjectName(QString::number(IdNumber));
    // Limits typing to digits, not to the range: 5000 can be entered, but accept() refuses it as
    // above 2040.
    m_numberEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_numberEdit));
    m_numberEdit->selectAll();
    auto *label = new QLabel(ResString(IdsSwitchLabel), this);
    label->setBuddy(m_numberEdit);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_numberEdit, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Text(IdsSwitchIntro, this));
    layout->addWidget(Text(IdsSwitchThreeWay, this));
    layout->addLayout(row);
    layout->addWidget(MakeOkCancelButtons(this));
    m_numberEdit->setFocus();
}

void CDlgSwitchTurnout::accept()
{
    // Read into a local, so a refused entry leaves Number() at its old value.
    int number = 0;
    if (!ReadIntField(m_numberEdit, 0, MaxNumber, number))
        return;
    // Stored before the lookup, so Number() reports it even if no accessory has that number.
    m_number = number;
    if (CTrackElement *element = m_plan.FindByNumber(number)) {
        element->SwitchNext(m_sink);
        // The position has changed, so the tile must be drawn again.
        m_plan.InvalidateElement(element);
    }
    QDialog::accept();
}
