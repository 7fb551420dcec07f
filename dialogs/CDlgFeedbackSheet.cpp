/*
 * Joins the two pages that edit one feedback block.
 */
#include "dialogs/CDlgFeedbackSheet.h"

#include "dialogs/CDlgFeedbackPage1.h"
#include "dialogs/CDlgFeedbackPage2.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "trackplan/CTrackPlan.h"

// Page 1 needs just the block table; page 2 takes the whole plan to look up tiles by position.
CDlgFeedbackSheet::CDlgFeedbackSheet(CTrackPlan &plan, CFeedbackBlock &block, QWidget *parent)
    : CPropertySheet(ResString(IdsFeedbackCaption), parent)
    , m_page1(new CDlgFeedbackPage1(plan.FeedbackBlocks(), block))
    , m_page2(new CDlgFeedbackPage2(plan, block))
{
    AddPage(m_page1);
    AddPage(m_page2);
}
