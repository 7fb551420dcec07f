#pragma once

#include "widgets/CPropertyPage.h"

#include <QList>
#include <array>

class CAccessorySheet;
class CSpinButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

// Control ids of one decoder's controls; each control's text is
// ResDialogText(dialog, id) and its object name the id. 0: no such control.
struct DecoderControlIds
{
    int group;       // group box around the decoder's controls
    int numberLabel; // label of the number field
    int number;      // number field, MinNumber..MaxNumber
    int spin;        // its up-down buttons
    int warning;     // red text: IdsNumberUsedElsewhere when the number is used elsewhere
    int equalsLabel; // "entspricht"
    int decoderLabel;
    int decoder; // read-only: (number - 1) div 4 + 1
    int outputLabel;
    int output; // read-only: (number - 1) mod 4 + 1
    int swap;   // check box bound to XChange
    int typeLabel;
    int type; // list bound to DecoderType; its items are its text's lines
};

// The controls of the one decoder on page 1 of the turnout and the signal
// sheet; their test pages' swap check box is IdSwap too.
namespace OneDecoder {
enum ControlId : int
{
    IdNumberLabel = 1038,
    IdNumber = 1028,
    IdNumberSpin = 1035,
    IdWarning = 1090,
    IdEqualsLabel = 1041,
    IdDecoderLabel = 1039,
    IdDecoder = 1003,
    IdOutputLabel = 1040,
    IdOutput = 1005,
    IdSwap = 1007,
    IdTypeLabel = 1046,
    IdType = 1153,
};

constexpr DecoderControlIds Controls{
    0,         IdNumberLabel, IdNumber, IdNumberSpin, IdWarning,   IdEqualsLabel, IdDecoderLabel,
    IdDecoder, IdOutputLabel, IdOutput, IdSwap,       IdTypeLabel, IdType};
} // namespace OneDecoder

struct DigitalPageLayout
{
    int dialog; // texts and tab caption
    int manual; // check box bound to Manual; 0 on a sheet without it
    std::array<DecoderControlIds, 2> decoders;
};

// Tab "Digital-Einstellungen": per decoder its accessory number with the
// decoder and output it stands for, a red warning when another element uses
// the number, the swap option and the protocol list; on sheets with the
// manual option, the Manual check box, which disables everything but itself
// and the warnings.
//
// Every change of a number field is checked at once (IdsIntegerExpected and
// IdsIntegerRange); while the field is not valid the decoder, output and warning keep
// their values. With two decoders equal numbers warn under both. Leaving the
// page reads every control; a bad number keeps the user on the page.
class CAccessoryDigitalPage : public CPropertyPage
{
    Q_OBJECT

public:
    CAccessoryDigitalPage(CAccessorySheet *sheet, const DigitalPageLayout &layout);

protected:
    void OnInitDialog() override;
    void OnSetActive() override;
    bool OnKillActive() override;

private:
    struct DecoderControls
    {
        QGroupBox *group = nullptr;
        QLineEdit *number = nullptr;
        CSpinButton *spin = nullptr;
        QLabel *warning = nullptr;
        QLineEdit *decoder = nullptr;
        QLineEdit *output = nullptr;
        QCheckBox *swap = nullptr;
        QComboBox *type = nullptr;
        QList<QWidget *> ruled; // enabled exactly when not manual
    };

    QWidget *BuildDecoder(int index);
    // Puts the sheet's values into the controls, then the derived fields.
    void ShowValues();
    void OnNumberChanged(int index);
    // Decoder and output of a valid number.
    void ShowMapping(int index);
    void ShowWarnings();
    void ApplyManualRule();
    // The controls that cannot hold a bad value: swaps, lists, Manual.
    void ReadChoices();

    CAccessorySheet *m_sheet;
    DigitalPageLayout m_layout;
    QCheckBox *m_manual = nullptr;
    std::array<DecoderControls, 2> m_decoders;
    bool m_bReady = false; // number changes count only once the page is built
};
