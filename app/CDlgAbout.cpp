/*
 * Builds the About box as a dialog that is filled once, in the constructor, and then only shown.
 * Text lines and links are stacked in a column, with the icon to their left and the OK button
 * below. TextLine makes the plain lines and AddLink the clickable ones, and word wrap is what
 * tells them apart when the widths are set at the end. VersionLine uses no dialog state, so it can
 * be called without opening the box.
 */
#include "app/CDlgAbout.h"

#include "resources/FrameTextIds.h"
#include "resources/IconIds.h"
#include "resources/Icons.h"
#include "resources/Strings.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *TextLine(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

CDlgAbout::CDlgAbout(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(ResString(IdsAboutCaption));

    auto *icon = new QLabel(this);
    icon->setObjectName(u"icon"_s);
    icon->setPixmap(ResIcon(IdiMainFrame).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    QLabel *name = TextLine(ResString(IdsAboutName), this);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    QLabel *version = TextLine(VersionLine(CurrentProgramVersion()), this);
    // The version line and the links use their control ids in decimal as object names, here
    // "1078", so findChild() can reach them.
    version->setObjectName(QString::number(IdVersion));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(version);
    text->addSpacing(8);
    text->addWidget(TextLine(ResString(IdsAboutProtocol), this));
    text->addSpacing(8);
    text->addWidget(TextLine(ResString(IdsAboutProtocolLink), this));
    text->addWidget(AddLink(IdProtocolLink, QString::fromUtf16(AboutLinks::kProtocolPage)));
    text->addWidget(TextLine(ResString(IdsAboutMailingList), this));
    text->addWidget(AddLink(IdMailingListLink, QString::fromUtf16(AboutLinks::kMailingList)));
    text->addSpacing(8);
    text->addWidget(TextLine(ResString(IdsAboutToolkit).arg(QString::fromLatin1(qVersion())), this));
    text->addSpacing(8);
    text->addWidget(TextLine(ResString(IdsAboutContact), this));
    text->addWidget(AddLink(IdMailLink, QString::fromUtf16(AboutLinks::kProjectMail)));
    text->addWidget(AddLink(IdWebLink, QString::fromUtf16(AboutLinks::kProjectPage)));

    auto *body = new QHBoxLayout;
    body->addWidget(icon, 0, Qt::AlignTop);
    body->addSpacing(12);
    body->addLayout(text, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Wrapped lines take the width a reader expects of an About box.
    for (QLabel *label : findChildren<QLabel *>()) {
        // A wrapped label has no natural width of its own, so it gets 60 average characters: 420
        // pixels where one averages 7. The icon and the links don't wrap and keep their own size.
        if (label->wordWrap())
            label->setFixedWidth(fontMetrics().averageCharWidth() * 60);
    }
}

QString CDlgAbout::VersionLine(const ProgramVersion &version)
{
    // Each arg() fills the lowest-numbered placeholder still left, so the order of these calls
    // must match the numbering in the resource text.
    return ResString(IdsAboutVersion)
        .arg(version.major)
        .arg(version.minor)
        .arg(version.patch)
        .arg(version.build);
}

// A link shows its address (a mail link without its scheme) and is sized to
// its text, so only the text takes a click.
QLabel *CDlgAbout::AddLink(int id, const QString &url)
{
    // The href takes the percent-encoded form, while the label shows the readable one. Both are
    // HTML-escaped because the label is rich text, where an & or < would be read as markup.
    const QUrl target(url);
    const QString shown = target.scheme() == u"mailto"_s ? target.path() : url;
    auto *link = new QLabel(u"<a href=\"%1\">%2</a>"_s.arg(
                                target.toString(QUrl::FullyEncoded).toHtmlEscaped(), shown.toHtmlEscaped()),
                            this);
    link->setObjectName(QString::number(id));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    link->setOpenExternalLinks(true);
    link->setToolTip(url);
    link->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return link;
}
