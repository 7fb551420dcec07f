#pragma once

#include <QRadioButton>

// A radio button whose long text wraps to the button's width instead of
// widening the page.
class CWrapRadioButton : public QRadioButton
{
    Q_OBJECT

public:
    CWrapRadioButton(const QString &text, int width, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    QRect IndicatorRect() const;
    QRect TextRect(int width) const;

    int m_width;
};
