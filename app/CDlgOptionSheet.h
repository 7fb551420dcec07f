#pragma once

#include "widgets/CPropertySheet.h"

class CSettingsStore;

// The settings command's sheet: server, track plan options, log limits and
// the phone throttles' server.
// Each page reads the store's settings when it is first shown and, on OK,
// writes its own values back through the store (CAppSettings); a page never
// shown writes nothing and Cancel writes nothing. The caller re-reads what it
// caches on OK:
//     CDlgOptionSheet sheet(store, parent);
//     if (sheet.exec() == QDialog::Accepted) ...
class CDlgOptionSheet : public CPropertySheet
{
    Q_OBJECT

public:
    explicit CDlgOptionSheet(CSettingsStore &store, QWidget *parent = nullptr);
};
