#pragma once

#include "locomotive/CLocoData.h"
#include "widgets/CPropertyPage.h"

#include <array>

class CDlgLocoOptionSheet;
class CSpinButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// Page "Funktionen": how many functions are usable, and per function F0..F8
// its caption and whether it is momentary. Rows beyond the count are
// disabled but keep (and save) their values.
class CDlgLocoOptionPage2 : public CPropertyPage
{
    Q_OBJECT

public:
    enum ControlId
    {
        IdCount = 1122,
        IdCountSpin = 1123,
        IdLabel0 = 1133,   // "Funktion n" is 1133 + n
        IdCaption0 = 1124, // caption box n is 1124 + n
        IdMomentary0 = 1148,
        IdMomentary1 = 1157, // F1..F8: 1157 .. 1164
    };

    explicit CDlgLocoOptionPage2(CDlgLocoOptionSheet *sheet);

    // The captions offered in every caption box, sorted.
    static QStringList Suggestions();
    static int MomentaryId(int n) { return n == 0 ? IdMomentary0 : IdMomentary1 + n - 1; }

protected:
    void OnInitDialog() override;
    bool OnKillActive() override;

private:
    void ReadControls();
    void EnableRows();

    CDlgLocoOptionSheet *m_sheet;
    QLineEdit *m_count = nullptr;
    CSpinButton *m_spin = nullptr;
    std::array<QLabel *, CLocoData::kFunctionCount> m_labels{};
    std::array<QComboBox *, CLocoData::kFunctionCount> m_captions{};
    std::array<QCheckBox *, CLocoData::kFunctionCount> m_momentary{};
};
