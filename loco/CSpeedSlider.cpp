#include "loco/CSpeedSlider.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

CSpeedSlider::CSpeedSlider(QWidget *parent)
    : QSlider(Qt::Vertical, parent)
{
    setInvertedAppearance(true);
    setInvertedControls(true);
    setTickPosition(QSlider::TicksBothSides);
}

void CSpeedSlider::SetSelection(int start, int end)
{
    m_bSelection = true;
    m_selStart = start;
    m_selEnd = end;
    update();
}

void CSpeedSlider::paintEvent(QPaintEvent *event)
{
    QSlider::paintEvent(event);
    if (!m_bSelection)
        return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const int span = groove.height();
    const auto y = [&](int value) {
        const int bounded = qBound(minimum(), value, maximum());
        return groove.top() +
               QStyle::sliderPositionFromValue(minimum(), maximum(), bounded, span, option.upsideDown);
    };
    const int top = qMin(y(m_selStart), y(m_selEnd));
    const int bottom = qMax(y(m_selStart), y(m_selEnd));
    QPainter painter(this);
    painter.fillRect(QRect(groove.right() + 2, top, 4, bottom - top + 1), palette().highlight());
}
