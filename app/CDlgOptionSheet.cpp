/*
 * Assembles the settings sheet from four pages that all work on the same store, added in the order
 * in which they are to appear.
 */
#include "app/CDlgOptionSheet.h"

#include "app/CDlgOptionPage1.h"
#include "app/CDlgOptionPage2.h"
#include "app/CDlgOptionPage3.h"
#include "app/CDlgOptionPage4.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"

CDlgOptionSheet::CDlgOptionSheet(CSettingsStore &store, QWidget *parent)
    : CPropertySheet(ResString(IdsOptionsCaption), parent)
{
    AddPage(new CDlgOptionPage1(store));
    AddPage(new CDlgOptionPage2(store));
    AddPage(new CDlgOptionPage3(store));
    AddPage(new CDlgOptionPage4(store));
}
