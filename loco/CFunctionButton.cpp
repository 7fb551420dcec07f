/*
 * A checkable push button whose text is cut anew from the full name whenever the name, size, font
 * or style changes. The size hint ignores the name, so cutting the text cannot change the size a
 * layout asks for.
 */
#include "loco/CFunctionButton.h"

#include "loco/LocoButtonImages.h"
#include "resources/Strings.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>

CFunctionButton::CFunctionButton(QWidget *parent)
    : QPushButton(parent)
{
    setCheckable(true);
    setIcon(FunctionLampIcon());
    setIconSize(QSize(16, 16));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CFunctionButton::SetName(const QString &name)
{
    m_name = name;
    Elide();
}

QSize CFunctionButton::sizeHint() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    // Measures kNameChars times "x" in place of the real name; the icon's 16 and a gap of 4 are
    // added.
    option.text = QString(kNameChars, u'x');
    const QSize contents(iconSize().width() + 4 + fontMetrics().horizontalAdvance(option.text),
                         qMax(iconSize().height(), fontMetrics().height()));
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this);
}

int CFunctionButton::TextRoom() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // Takes off the same icon width and gap that sizeHint adds: 120 pixels of contents leave 100
    // for text.
    return contents.width() - iconSize().width() - 4;
}

void CFunctionButton::Elide()
{
    // m_name itself stays uncut, so a wider button can show more of it again.
    const QString shown = fontMetrics().elidedText(m_name, Qt::ElideRight, TextRoom(), Qt::TextShowMnemonic);
    setText(shown);
    setToolTip(WithoutMnemonics(m_name));
}

void CFunctionButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    Elide();
}

void CFunctionButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Elide();
}
