#pragma once

#include "locomotive/CLocoData.h"
#include "widgets/CPropertySheet.h"

#include <functional>

class CDlgLocoOptionPage1;
class CDlgLocoOptionPage2;
class CDlgLocoOptionPage3;
class CDlgLocoOptionPage4;

// The locomotive settings: decoder, functions, picture and the rest, on four
// pages that all edit one working copy of the data. Nothing reaches the
// document unless the caller takes Data() after OK.
class CDlgLocoOptionSheet : public CPropertySheet
{
    Q_OBJECT

public:
    // documentPath: the locomotive's file, from which a relative picture
    // path counts.
    explicit CDlgLocoOptionSheet(const CLocoData &data, QWidget *parent = nullptr,
                                 const QString &documentPath = QString());

    // Runs a sheet on data, shown by run (modally when none is given): true
    // after OK, data then holding the sheet's values.
    static bool Edit(CLocoData &data, QWidget *parent, const QString &documentPath,
                     const std::function<bool(CDlgLocoOptionSheet &)> &run = {});

    const CLocoData &Data() const { return m_data; }
    // The working copy the pages read and write.
    CLocoData &Working() { return m_data; }
    const QString &DocumentPath() const { return m_documentPath; }

    CDlgLocoOptionPage1 *DecoderPage() const { return m_page1; }
    CDlgLocoOptionPage2 *FunctionsPage() const { return m_page2; }
    CDlgLocoOptionPage3 *PicturePage() const { return m_page3; }
    CDlgLocoOptionPage4 *OtherPage() const { return m_page4; }

private:
    CLocoData m_data;
    QString m_documentPath;
    CDlgLocoOptionPage1 *m_page1;
    CDlgLocoOptionPage2 *m_page2;
    CDlgLocoOptionPage3 *m_page3;
    CDlgLocoOptionPage4 *m_page4;
};
