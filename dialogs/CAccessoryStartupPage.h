#pragma once

#include "widgets/CPropertyPage.h"

#include <QList>

class CAccessorySheet;
class QButtonGroup;
class QLabel;

// One radio button of the start-up page: an icon (AccessoryIcon) without
// text, or, with icon 0, the text ResDialogText(dialog, control).
struct StartupChoice
{
    int control;
    int icon;
};

struct StartupPageLayout
{
    int dialog;                   // texts and tab caption
    QList<StartupChoice> choices; // in the order of the Default values 0, 1, ...
};

// Tab "Grundeinstellung(en)": what the accessory does when its plan is
// opened, one radio button per Default value, and the note 1091 below. Every
// time the page is shown it shows the sheet's Default and, on a sheet with
// the manual option, disables the buttons and shows IdsManualNote while Manual is
// set. A Default that names no button leaves all cleared and is kept.
class CAccessoryStartupPage : public CPropertyPage
{
    Q_OBJECT

public:
    static constexpr int NoteId = 1091;

    CAccessoryStartupPage(CAccessorySheet *sheet, StartupPageLayout layout);

protected:
    void OnInitDialog() override;
    void OnSetActive() override;
    bool OnKillActive() override;

private:
    CAccessorySheet *m_sheet;
    StartupPageLayout m_layout;
    QButtonGroup *m_choices = nullptr;
    QLabel *m_note = nullptr;
};
