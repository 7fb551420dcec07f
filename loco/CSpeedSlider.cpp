/*
 * Paints a vertical slider in two passes. The style first draws groove, ticks and thumb from an
 * option with the signs turned round; then, once SetSelection has been called, a band is filled
 * beside the groove using the real range. Tick spacing depends on both range and height, so
 * resizeEvent and sliderChange each recompute it.
 */
#include "loco/CSpeedSlider.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <limits>

CSpeedSlider::CSpeedSlider(QWidget *parent)
    : QSlider(Qt::Vertical, parent)
{
    // A vertical QSlider has its minimum at the bottom and Up raising the value. Both flags must
    // change together, or the keys would move the thumb against their direction.
    setInvertedAppearance(true);
    setInvertedControls(true);
    setTickPosition(QSlider::TicksBothSides);
}

void CSpeedSlider::resizeEvent(QResizeEvent *event)
{
    QSlider::resizeEvent(event);
    UpdateTickInterval();
}

void CSpeedSlider::sliderChange(SliderChange change)
{
    if (change == SliderRangeChange)
        UpdateTickInterval();
    QSlider::sliderChange(change);
}

void CSpeedSlider::UpdateTickInterval()
{
    // Widened before subtracting, since the extent of an int range can exceed int. Example: 128
    // steps at a height of 200 give room for 50 ticks; intervals 1 and 2 leave 128 and 64,
    // interval 5 leaves 25 and ends the search.
    const qint64 steps = qint64(maximum()) - minimum();
    const qint64 room = qMax(1, height() / kMinTickGap);
    qint64 interval = 1;
    for (qint64 decade = 1; steps / interval > room; decade *= 10) {
        for (const int factor : {1, 2, 5}) {
            interval = decade * factor;
            if (steps / interval <= room)
                break;
        }
    }
    setTickInterval(int(qMin<qint64>(interval, std::numeric_limits<int>::max())));
}

void CSpeedSlider::SetSelection(int start, int end)
{
    m_bSelection = true;
    m_selStart = start;
    m_selEnd = end;
    update();
}

// The slider runs from -steps (top) to 0 (bottom); styles fill the groove
// from the minimum's end, which would show a full groove at a standstill.
// Painted as the equivalent range 0..steps with 0 at the bottom, the filled
// part grows with the speed. The thumb stands where it stands either way.
void CSpeedSlider::PaintSlider(QPainter &painter) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle | QStyle::SC_SliderTickmarks;
    if (isSliderDown()) {
        option.activeSubControls = QStyle::SC_SliderHandle;
        option.state |= QStyle::State_Sunken;
    }
    // With a range of -28..0, position -20 is painted as 20 of 28. The lower bound of 1 keeps the
    // painted range from being empty when the minimum is 0.
    option.minimum = 0;
    option.maximum = qMax(1, -minimum());
    option.sliderPosition = -sliderPosition();
    option.sliderValue = -value();
    // Negating the values reverses the axis, so the direction is flipped as well to leave the
    // thumb where the mouse finds it.
    option.upsideDown = !option.upsideDown;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

void CSpeedSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintSlider(painter);
    if (!m_bSelection)
        return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const int span = groove.height();
    const auto y = [&](int value) {
        // A selection beyond the range is drawn at the nearest end, not outside the groove.
        const int bounded = qBound(minimum(), value, maximum());
        return groove.top() +
               QStyle::sliderPositionFromValue(minimum(), maximum(), bounded, span, option.upsideDown);
    };
    const int top = qMin(y(m_selStart), y(m_selEnd));
    const int bottom = qMax(y(m_selStart), y(m_selEnd));
    // The extra pixel keeps the band visible when start and end coincide.
    painter.fillRect(QRect(groove.right() + 2, top, 4, bottom - top + 1), palette().highlight());
}
