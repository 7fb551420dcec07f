#pragma once

#include <QSlider>

// The throttle's vertical speed slider: its minimum (full speed) at the top,
// the Up key moving towards it, and a selection band beside the groove that
// shows a reported speed without moving the thumb.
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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_bSelection = false;
    int m_selStart = 0;
    int m_selEnd = 0;
};
