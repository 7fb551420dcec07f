#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QLineEdit;
class QToolButton;

// The up-down buttons beside a number field. The field (the buddy) stays a
// plain line edit, so a typed value is checked by the page with ReadIntField
// and its messages rather than silently corrected. Each step reads the buddy's
// number (falling back to the last position when it holds none), moves it by
// one (or by the fast step once a button has been held long enough), wraps
// from one end of the range to the other when wrapping is on and stops at the
// ends otherwise, and writes it back without thousands separators. The Up and
// Down keys in the buddy step as well.
class CSpinButton : public QWidget
{
    Q_OBJECT

public:
    explicit CSpinButton(QLineEdit *buddy, QWidget *parent = nullptr);

    void SetRange(int minimum, int maximum);
    int Minimum() const { return m_minimum; }
    int Maximum() const { return m_maximum; }
    void SetWrap(bool wrap) { m_bWrap = wrap; }
    // After holding a button for holdMs, each repeat moves by fastStep.
    void SetAcceleration(int holdMs, int fastStep);
    // Sets the position, clamped into the range, and shows it in the buddy.
    void SetPos(int pos);
    // The buddy's number clamped into the range, or the last position when the
    // buddy holds no integer.
    int GetPos() const;
    // One step up (positive) or down (negative), as a click on the arrow.
    void Step(int direction);

    // As tall as the buddy, so the arrows sit beside it.
    QSize sizeHint() const override;

    QLineEdit *Buddy() const { return m_buddy; }
    QToolButton *UpButton() const { return m_up; }
    QToolButton *DownButton() const { return m_down; }

signals:
    // After a step has written a new number into the buddy.
    void PositionChanged(int pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *MakeButton(Qt::ArrowType arrow, int direction);
    int StepSize() const;

    QLineEdit *m_buddy;
    QToolButton *m_up;
    QToolButton *m_down;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_pos = 0;
    bool m_bWrap = false;
    int m_holdMs = -1;
    int m_fastStep = 1;
    QElapsedTimer m_held;
};
