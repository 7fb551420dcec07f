#pragma once

#include "widgets/CPropertySheet.h"

class CDlgFeedbackPage1;
class CDlgFeedbackPage2;
class CFeedbackBlock;
class CTrackPlan;

// "Rückmelder": edits one feedback block of a plan on two pages, number and
// name ("Nummer/Name") and its tiles ("Gleise"). The pages work on their own
// copies and write into the block only when the sheet is confirmed: the
// number and name through the plan's block table (a new number files the
// block under it, replacing a block filed there), the tiles only when the
// tiles page was shown. Cancel leaves the block as it was.
class CDlgFeedbackSheet : public CPropertySheet
{
    Q_OBJECT

public:
    CDlgFeedbackSheet(CTrackPlan &plan, CFeedbackBlock &block, QWidget *parent = nullptr);

    CDlgFeedbackPage1 *Page1() const { return m_page1; }
    CDlgFeedbackPage2 *Page2() const { return m_page2; }

private:
    CDlgFeedbackPage1 *m_page1;
    CDlgFeedbackPage2 *m_page2;
};
