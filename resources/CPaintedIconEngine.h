#pragma once

#include <QHash>
#include <QIconEngine>

#include <functional>

// An icon drawn by code at exactly the size and device pixel ratio it is
// shown at: nothing is drawn before it is needed, nothing is drawn at one
// size and scaled to another. The picture is painted into a box of
// `designSize` units (a square when given as one number), scaled to the
// requested rectangle.
class CPaintedIconEngine : public QIconEngine
{
public:
    using PaintFunction = std::function<void(QPainter &)>;

    CPaintedIconEngine(PaintFunction paint, int designSize);
    CPaintedIconEngine(PaintFunction paint, QSize designSize);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    // The icon scales to any size; the requested one is the actual one.
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;

    // An icon painted by `paint` in a square of `designSize` units.
    static QIcon Icon(PaintFunction paint, int designSize);
    // An icon painted by `paint` in a box of `designSize` units.
    static QIcon Icon(PaintFunction paint, QSize designSize);

private:
    PaintFunction m_paint;
    QSize m_designSize;
    // Pixmaps already drawn, by device pixel size and mode.
    QHash<quint64, QPixmap> m_drawn;
};
