#pragma once

#include "widgets/CPropertySheet.h"

// The settings command's sheet: server, track plan options, log limits and
// the phone throttles' server.
// Each page reads the stored settings when it is first shown and, on OK,
// writes its own values back (CAppSettings); a page never shown writes nothing
// and Cancel writes nothing. The caller re-reads what it caches on OK:
//     CDlgOptionSheet sheet(parent);
//     if (sheet.exec() == QDialog::Accepted) ...
class CDlgOptionSheet : public CPropertySheet
{
    Q_OBJECT

public:
    explicit CDlgOptionSheet(QWidget *parent = nullptr);
};
