/*
 * Turns the choice of a decoder type and address into a protocol code and a number of speed steps.
 * On opening, the stored code is translated back into a radio button and a list entry, and the
 * address range is fitted to them. A click on a radio button or a new Motorola entry goes through
 * SetAddressRange, which changes the address in the sheet's working copy at once. Code and steps
 * are written only by OnOK.
 */
#include "loco/CDlgLocoOptionPage1.h"

#include "loco/CDlgLocoOptionSheet.h"
#include "loco/LocoSheetFields.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "widgets/CSpinButton.h"
#include "widgets/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <iterator>

namespace {

constexpr int kMaxDccAddress = 16383;

struct Decoder
{
    int steps;
    int maxAddress;
};

// Per list entry, in list order.
constexpr Decoder kMotorola[] = {{14, 80}, {14, 80}, {28, 256}, {14, 256}, {27, 80}};
// Indexed like the DCC list: entry 0 is saved as NB, entries 1 to 4 as N1 to N4, so entry 3 gives
// N3 with 28 steps.
constexpr int kDccSteps[] = {14, 28, 128, 28, 128};

// The Motorola address range of a list entry; without an entry the small one.
int MotorolaMaxAddress(int entry)
{
    return entry >= 0 && entry < int(std::size(kMotorola)) ? kMotorola[entry].maxAddress : 80;
}

// The entry that a digit at position 1 of the protocol code names, shifted
// by offset; -1 when there is no such entry.
int EntryFromDigit(const QString &protocol, int offset, int count)
{
    // Characters after the digit are not looked at. With offset -1, M3 gives entry 2 and M0 gives
    // -1; with offset 0, N3 gives entry 3.
    if (protocol.size() < 2 || !protocol[1].isDigit())
        return -1;
    const int index = protocol[1].digitValue() + offset;
    return index >= 0 && index < count ? index : -1;
}

} // namespace

CDlgLocoOptionPage1::CDlgLocoOptionPage1(CDlgLocoOptionSheet *sheet)
    : CPropertyPage(ResString(IdsLocoDecoderCaption))
    , m_sheet(sheet)
{}

// Each line of the resource text is one entry. Order and length must match kMotorola, because OnOK
// uses the list index directly on that array; the DCC list and kDccSteps are tied in the same way.
QStringList CDlgLocoOptionPage1::MotorolaEntries()
{
    return ResString(IdsLocoMotorolaList).split(u'\n');
}

QStringList CDlgLocoOptionPage1::DccEntries()
{
    return ResString(IdsLocoDccList).split(u'\n');
}

void CDlgLocoOptionPage1::BuildControls()
{
    auto *layout = new QGridLayout(this);
    const LocoNumberField field = MakeLocoNumberField(this, IdAddress, IdAddressSpin, 0, kMaxDccAddress);
    m_address = field.edit;
    m_spin = field.spin;
    auto *label = new QLabel(ResString(IdsLocoAddressLabel), this);
    label->setBuddy(m_address);
    auto *addressRow = new QHBoxLayout;
    addressRow->addWidget(label);
    addressRow->addWidget(m_address);
    addressRow->addWidget(m_spin);
    addressRow->addStretch();
    layout->addLayout(addressRow, 0, 0);

    const auto makeRadio = [this](int id, const QString &text) {
        auto *radio = new QRadioButton(text, this);
        radio->setObjectName(QString::number(id));
        return radio;
    };
    const auto makeList = [this](int id, const QStringList &entries) {
        auto *list = new QComboBox(this);
        list->setObjectName(QString::number(id));
        list->addItems(entries);
        // Filling an empty combo box selects its first entry; -1 takes that back, so that OnOK can
        // tell when nothing was chosen.
        list->setCurrentIndex(-1);
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return list;
    };
    m_motorola = makeRadio(IdMotorola, ResString(IdsLocoMotorola));
    m_motorolaList = makeList(IdMotorolaList, MotorolaEntries());
    m_dcc = makeRadio(IdDcc, ResString(IdsLocoDcc));
    m_dccList = makeList(IdDccList, DccEntries());
    m_server = makeRadio(IdServer, ResString(IdsLocoServer));
    layout->addWidget(m_motorola, 1, 0);
    layout->addWidget(m_motorolaList, 2, 0);
    layout->addWidget(m_dcc, 3, 0);
    layout->addWidget(m_dccList, 4, 0);
    layout->addWidget(m_server, 5, 0);
    layout->setRowStretch(6, 1);

    // setChecked does not emit clicked, so SelectFromProtocol has to enable and disable the lists
    // itself.
    connect(m_motorola, &QRadioButton::clicked, this, &CDlgLocoOptionPage1::OnMotorola);
    connect(m_dcc, &QRadioButton::clicked, this, &CDlgLocoOptionPage1::OnDcc);
    connect(m_server, &QRadioButton::clicked, this, &CDlgLocoOptionPage1::OnServer);
    connect(m_motorolaList, &QComboBox::currentIndexChanged, this, &CDlgLocoOptionPage1::OnMotorolaSelection);
}

void CDlgLocoOptionPage1::OnInitDialog()
{
    BuildControls();
    // The selection comes first because the address range depends on the selected entry.
    SelectFromProtocol(m_sheet->Working().m_strProtocol);
    SetAddressRange(m_motorola->isChecked() ? MotorolaMaxAddress(m_motorolaList->currentIndex())
                                            : kMaxDccAddress);
}

void CDlgLocoOptionPage1::SelectFromProtocol(const QString &protocol)
{
    // Setting the entry would otherwise run OnMotorolaSelection, and with it SetAddressRange,
    // before the radio button is set; OnInitDialog sets the range once afterwards.
    const QSignalBlocker blocker(m_motorolaList);
    // An empty code leaves Motorola checked with no entry. A code that is neither PS nor starts
    // with M counts as DCC, where an unknown digit leaves no entry either.
    QRadioButton *checked = m_motorola;
    if (protocol == QLatin1String("PS")) {
        checked = m_server;
    } else if (protocol.startsWith(u'M')) {
        m_motorolaList->setCurrentIndex(EntryFromDigit(protocol, -1, m_motorolaList->count()));
    } else if (!protocol.isEmpty()) {
        checked = m_dcc;
        m_dccList->setCurrentIndex(
            protocol == QLatin1String("NB") ? 0 : EntryFromDigit(protocol, 0, m_dccList->count()));
    }
    checked->setChecked(true);
    m_motorolaList->setEnabled(checked == m_motorola);
    m_dccList->setEnabled(checked == m_dcc);
}

void CDlgLocoOptionPage1::OnMotorola()
{
    m_motorolaList->setEnabled(true);
    m_dccList->setEnabled(false);
    OnMotorolaSelection();
}

void CDlgLocoOptionPage1::OnDcc()
{
    m_dccList->setEnabled(true);
    m_motorolaList->setEnabled(false);
    SetAddressRange(kMaxDccAddress);
}

void CDlgLocoOptionPage1::OnServer()
{
    m_motorolaList->setEnabled(false);
    m_dccList->setEnabled(false);
    SetAddressRange(kMaxDccAddress);
}

void CDlgLocoOptionPage1::OnMotorolaSelection()
{
    SetAddressRange(MotorolaMaxAddress(m_motorolaList->currentIndex()));
}

void CDlgLocoOptionPage1::SetAddressRange(int upper)
{
    CLocoData &data = m_sheet->Working();
    // What was typed is taken over before it is limited, so that a change of type does not bring
    // back an older address. With 200 typed and a limit of 80, the working address becomes 200,
    // then 80, and 80 is shown. Text that is no number leaves the stored address in force.
    bool ok = false;
    const int typed = m_address->text().trimmed().toInt(&ok);
    if (ok)
        data.m_nAddress = typed;
    m_spin->SetRange(0, upper);
    if (data.m_nAddress > upper)
        data.m_nAddress = upper;
    m_spin->SetPos(data.m_nAddress);
}

bool CDlgLocoOptionPage1::OnKillActive()
{
    return ReadIntField(m_address, 0, kMaxDccAddress, m_sheet->Working().m_nAddress);
}

bool CDlgLocoOptionPage1::OnOK()
{
    CLocoData &data = m_sheet->Working();
    if (!ReadIntField(m_address, 0, kMaxDccAddress, data.m_nAddress))
        return false;
    if (m_server->isChecked()) {
        data.m_strProtocol = QStringLiteral("PS");
        data.m_nDecoderSteps = 14;
        return true;
    }
    const bool motorola = m_motorola->isChecked();
    const int entry = (motorola ? m_motorolaList : m_dccList)->currentIndex();
    // The index -1 must not reach the step arrays below.
    if (entry < 0) {
        ShowMessageBox(this, ResString(IdsNoDecoderType), QMessageBox::Warning);
        return false;
    }
    if (motorola) {
        // Reverses SelectFromProtocol: entry 2 is saved as M3 with 28 steps, and M3 is read back
        // as entry 3 - 1 = 2.
        data.m_strProtocol = QStringLiteral("M%1").arg(entry + 1);
        data.m_nDecoderSteps = kMotorola[entry].steps;
    } else {
        data.m_strProtocol = entry == 0 ? QStringLiteral("NB") : QStringLiteral("N%1").arg(entry);
        data.m_nDecoderSteps = kDccSteps[entry];
    }
    return true;
}
