#pragma once

#include <QSlider>

class QPainter;

// The throttle's vertical speed slider: its minimum (full speed) at the top,
// the Up key moving towards it, the groove filled from the bottom up to the
// thumb, and a selection band beside the groove that
// shows a reported speed without moving the thumb. A tick marks every step
// while the ticks stand at least kMinTickGap pixels apart; beyond that every
// 2nd, 5th, 10th, 20th, ... step, so that any range paints in the same time.
// The range itself is never changed.
class CSpeedSlider : public QSlider
{
    Q_OBJECT

public:
    explicit CSpeedSlider(QWidget *parent = nullptr);

    // The band from start to end (in slider positions, either order).
    void SetSelection(int start, int end);
    bool HasSelection() const { return m_bSelection; }
    int SelectionStart() const { return m_selStart; }
    int SelectionEnd() const { return m_selEnd; }

    static constexpr int kMinTickGap = 4;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void sliderChange(SliderChange change) override;

private:
    void UpdateTickInterval();
    void PaintSlider(QPainter &painter) const;

    bool m_bSelection = false;
    int m_selStart = 0;
    int m_selEnd = 0;
};
