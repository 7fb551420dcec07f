#pragma once

#include "widgets/CPropertyPage.h"

#include <QList>
#include <array>

class CAccessorySheet;
class CIconView;
class QCheckBox;
class QPushButton;

struct TestPageLayout
{
    int dialog;                 // tab caption and the swap check boxes' texts
    int textDialog;             // texts 1042, 1044, 1045 and button 1008
    std::array<int, 2> swaps;   // per decoder: check box bound to its XChange
    QList<int> icons;           // per test position: AccessoryIcon id
    bool sendOnEveryActivation; // else once, when the page is first shown
};

// Tab "Testen": switches the real accessory through the sink while the sheet
// is open. The test position starts at 0 with the sheet and lasts while it
// is open; button 1008 moves it to the next position (after the last, back
// to 0) and sends, a click on a swap check box takes it into the sheet and
// sends again. Sending sends the sheet's SendPosition for the test position
// and shows the position's icon. A manual accessory (IsManual) sends
// nothing, and every control of the page is disabled while it is manual.
class CAccessoryTestPage : public CPropertyPage
{
    Q_OBJECT

public:
    enum ControlId
    {
        IdSwitchedText = 1042,
        IdPicture = 1093,
        IdSwapText = 1044,
        IdButtonText = 1045,
        IdSwitch = 1008,
    };

    CAccessoryTestPage(CAccessorySheet *sheet, TestPageLayout layout);

    int TestPosition() const { return m_position; }

protected:
    void OnInitDialog() override;
    void OnSetActive() override;
    bool OnKillActive() override;

private:
    void ShowValues();
    void ReadSwaps();
    void Send();
    void OnSwitch();

    CAccessorySheet *m_sheet;
    TestPageLayout m_layout;
    int m_position = 0;
    bool m_bSentOnOpen = false;
    CIconView *m_picture = nullptr;
    std::array<QCheckBox *, 2> m_swaps{};
    QList<QWidget *> m_controls; // enabled exactly when not manual
};
