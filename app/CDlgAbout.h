#pragma once

#include "app/ProgramVersion.h"

#include <QDialog>
#include <QString>

class QLabel;

// Where the About box's links lead: the protocol's pages and mailing list,
// the project's mail address and web page. Deployment data, kept here alone.
namespace AboutLinks {
inline constexpr char16_t kProtocolPage[] = u"https://srcpd.sourceforge.net/srcp/";
inline constexpr char16_t kMailingList[] = u"https://sourceforge.net/p/srcpd/mailman/";
inline constexpr char16_t kProjectMail[] = u"mailto:kontakt@quendrix.example.org";
inline constexpr char16_t kProjectPage[] = u"https://quendrix.example.org/";
} // namespace AboutLinks

// "Info über Quendrix" (command IdAppAbout): the program icon, the name,
// the version line of this build, what the program speaks and where to learn
// more, as links that open in the desktop's browser or mail program. The
// version line is control 1078; the links are the labels named by their
// control ids: 1015 protocol page, 1016 mailing list, 1054 mail, 1017 web
// page.
class CDlgAbout : public QDialog
{
    Q_OBJECT

public:
    enum Control
    {
        IdVersion = 1078,
        IdProtocolLink = 1015,
        IdMailingListLink = 1016,
        IdMailLink = 1054,
        IdWebLink = 1017,
    };

    explicit CDlgAbout(QWidget *parent = nullptr);

    // "Version 2.3.4 (Build 567)" for version 2.3.4 build 567.
    static QString VersionLine(const ProgramVersion &version);

private:
    QLabel *AddLink(int id, const QString &url);
};
