#pragma once

#include "widgets/CPropertyPage.h"

class CFeedbackBlock;
class CFeedbackBlockList;
class CFeedbackNumberFields;

// "Nummer/Name" of the block sheet: the block's number and name with the
// same controls and checks as the new-block dialog; the block's own number
// is not reported as in use. Leaving the page or OK is refused while the
// number is no integer in 1..2048. On OK the number and name go to the
// block through the block table.
class CDlgFeedbackPage1 : public CPropertyPage
{
    Q_OBJECT

public:
    CDlgFeedbackPage1(CFeedbackBlockList &blocks, CFeedbackBlock &block);

    // Null until the page is built.
    CFeedbackNumberFields *Fields() const { return m_fields; }

protected:
    void OnInitDialog() override;
    bool OnKillActive() override;
    bool OnOK() override;

private:
    CFeedbackBlockList &m_blocks;
    CFeedbackBlock &m_block;
    CFeedbackNumberFields *m_fields = nullptr;
};
