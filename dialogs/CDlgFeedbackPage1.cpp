/*
 * Edits a feedback block's number and name on a sheet page: the fields are filled from the block
 * when the page is built, checked when it is left, and written back on OK.
 */
#include "dialogs/CDlgFeedbackPage1.h"

#include "dialogs/CFeedbackNumberFields.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "trackplan/CFeedbackBlockList.h"

#include <QVBoxLayout>

CDlgFeedbackPage1::CDlgFeedbackPage1(CFeedbackBlockList &blocks, CFeedbackBlock &block)
    : CPropertyPage(ResString(IdsFeedbackPage1))
    , m_blocks(blocks)
    , m_block(block)
{}

void CDlgFeedbackPage1::OnInitDialog()
{
    m_fields = new CFeedbackNumberFields(m_blocks, &m_block, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_fields);
    m_fields->SetValues(m_block.Number(), m_block.Name());
}

bool CDlgFeedbackPage1::OnKillActive()
{
    return m_fields->Read();
}

bool CDlgFeedbackPage1::OnOK()
{
    if (!m_fields->Read())
        return false;
    // Goes through the table, not straight to the block, because blocks are filed by number.
    m_blocks.Change(&m_block, uint16_t(m_fields->Number()), m_fields->Name());
    return true;
}
