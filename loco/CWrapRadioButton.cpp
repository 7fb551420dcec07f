/*
 * Lays out and paints a radio button by hand so that its caption can take several lines.
 * IndicatorRect asks the style for the circle, TextRect wraps the caption into the width left
 * beside it, and sizeHint and paintEvent both build on these two.
 */
#include "loco/CWrapRadioButton.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace {
// Shared by measuring and drawing; different flags would break lines differently and make the
// measured height wrong.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;
}

CWrapRadioButton::CWrapRadioButton(const QString &text, int width, QWidget *parent)
    : QRadioButton(text, parent)
    , m_width(width)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QRect CWrapRadioButton::IndicatorRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
}

QRect CWrapRadioButton::TextRect(int width) const
{
    const int left = IndicatorRect().right() + 6;
    // Only the width is meant to constrain the text; the height of 10000 is just ample room for
    // the wrapped lines.
    const QRect bounds = fontMetrics().boundingRect(QRect(0, 0, width - left, 10000), kTextFlags, text());
    return {left, 0, width - left, bounds.height()};
}

QSize CWrapRadioButton::sizeHint() const
{
    // The height follows from the width given at construction, and is at least the indicator's, so
    // a short or empty caption does not cut the circle.
    return {m_width, qMax(TextRect(m_width).height(), IndicatorRect().height())};
}

void CWrapRadioButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = IndicatorRect();
    style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &painter, this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(TextRect(width()), kTextFlags, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = TextRect(width());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
