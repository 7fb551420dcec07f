/*
 * Lets four pages edit one copy of a locomotive's data and copies it back to the caller once the
 * dialog is accepted.
 */
#include "loco/CDlgLocoOptionSheet.h"

#include "loco/CDlgLocoOptionPage1.h"
#include "loco/CDlgLocoOptionPage2.h"
#include "loco/CDlgLocoOptionPage3.h"
#include "loco/CDlgLocoOptionPage4.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"

// Members initialise in class order, so m_data and m_documentPath are already set when the page
// constructors receive the sheet.
CDlgLocoOptionSheet::CDlgLocoOptionSheet(const CLocoData &data, QWidget *parent, const QString &documentPath)
    : CPropertySheet(ResString(IdsLocoSheetCaption), parent)
    , m_data(data)
    , m_documentPath(documentPath)
    , m_page1(new CDlgLocoOptionPage1(this))
    , m_page2(new CDlgLocoOptionPage2(this))
    , m_page3(new CDlgLocoOptionPage3(this))
    , m_page4(new CDlgLocoOptionPage4(this))
{
    AddPage(m_page1);
    AddPage(m_page2);
    AddPage(m_page3);
    AddPage(m_page4);
}

bool CDlgLocoOptionSheet::Edit(CLocoData &data, QWidget *parent, const QString &documentPath,
                               const std::function<bool(CDlgLocoOptionSheet &)> &run)
{
    CDlgLocoOptionSheet sheet(data, parent, documentPath);
    // A given run decides by its return value alone; exec() is then not called.
    if (!(run ? run(sheet) : sheet.exec() == QDialog::Accepted))
        return false;
    data = sheet.Data();
    return true;
}
