/*
 * Steps the number in a line edit from two arrow buttons or from the Up and Down keys, caught by
 * an event filter. Both routes meet in Step(), which reads the field through GetPos(), computes
 * the new number and writes it back through SetPos(). The field's text is the working value; m_pos
 * stands in when that text is no integer.
 */
#include "widgets/CSpinButton.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

CSpinButton::CSpinButton(QLineEdit *buddy, QWidget *parent)
    : QWidget(parent)
    , m_buddy(buddy)
{
    m_up = MakeButton(Qt::UpArrow, 1);
    m_down = MakeButton(Qt::DownArrow, -1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    m_buddy->installEventFilter(this);
}

QToolButton *CSpinButton::MakeButton(Qt::ArrowType arrow, int direction)
{
    auto *button = new QToolButton(this);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::pressed, this, [this] { m_held.start(); });
    connect(button, &QToolButton::clicked, this, [this, direction] { Step(direction); });
    return button;
}

QSize CSpinButton::sizeHint() const
{
    return {18, m_buddy->sizeHint().height()};
}

// The lower button takes the odd pixel: a height of 23 splits into 11 and 12.
void CSpinButton::resizeEvent(QResizeEvent *)
{
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

void CSpinButton::SetRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    // Clamps only the stored position; the buddy's text stays as it is until the next SetPos().
    m_pos = std::clamp(m_pos, m_minimum, m_maximum);
}

void CSpinButton::SetAcceleration(int holdMs, int fastStep)
{
    m_holdMs = holdMs;
    m_fastStep = fastStep;
}

void CSpinButton::SetPos(int pos)
{
    m_pos = std::clamp(pos, m_minimum, m_maximum);
    m_buddy->setText(QString::number(m_pos));
}

int CSpinButton::GetPos() const
{
    bool ok = false;
    const int number = m_buddy->text().trimmed().toInt(&ok);
    return ok ? std::clamp(number, m_minimum, m_maximum) : m_pos;
}

int CSpinButton::StepSize() const
{
    const bool held = m_holdMs >= 0 && m_held.isValid() && m_held.elapsed() >= m_holdMs &&
                      (m_up->isDown() || m_down->isDown());
    return held ? m_fastStep : 1;
}

void CSpinButton::Step(int direction)
{
    // Computed in 64 bits so that a step near the limits of int cannot overflow. Wrapping tests
    // this unclamped sum: in 0 to 100, a step up from 100 gives 101 and lands on 0, a step down
    // from 0 gives -1 and lands on 100.
    const qint64 next = qint64(GetPos()) + qint64(direction) * StepSize();
    int pos = static_cast<int>(std::clamp<qint64>(next, m_minimum, m_maximum));
    if (m_bWrap && next > m_maximum)
        pos = m_minimum;
    else if (m_bWrap && next < m_minimum)
        pos = m_maximum;
    SetPos(pos);
    // Also emitted when the step was stopped at an end and the number did not change.
    emit PositionChanged(m_pos);
}

bool CSpinButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_buddy && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // Consumes the key so the line edit does not handle it too.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
