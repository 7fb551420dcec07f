/*
 * Draws icons by running a stored paint function, both when Qt paints directly and when it asks
 * for a pixmap. pixmap() goes through paint(), which fits the design box to the wanted rectangle,
 * and keeps each result for the next request. The Icon() helpers hand a new engine to a QIcon,
 * which then owns it.
 */
#include "resources/CPaintedIconEngine.h"

#include <QPainter>
#include <QPixmap>

#include <utility>

CPaintedIconEngine::CPaintedIconEngine(PaintFunction paint, int designSize)
    : CPaintedIconEngine(std::move(paint), QSize(designSize, designSize))
{}

CPaintedIconEngine::CPaintedIconEngine(PaintFunction paint, QSize designSize)
    : m_paint(std::move(paint))
    , m_designSize(designSize)
{}

void CPaintedIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State)
{
    painter->save();
    painter->translate(rect.topLeft());
    // Each axis scales on its own: a 16 x 16 box in a 32 x 24 rectangle is stretched by 2 and 1.5.
    painter->scale(qreal(rect.width()) / m_designSize.width(), qreal(rect.height()) / m_designSize.height());
    if (mode == QIcon::Disabled)
        painter->setOpacity(0.4);
    m_paint(*painter);
    painter->restore();
}

// Asked for in device pixels: QIcon multiplies the logical size by the
// device pixel ratio before it asks, and sets the ratio on what it gets.
QPixmap CPaintedIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    if (size.isEmpty())
        return {};
    // The mode takes the low four bits, the height sits above it and the width on top. The state
    // is left out because paint() ignores it.
    const quint64 key =
        (quint64(quint32(size.width())) << 34) | (quint64(quint32(size.height())) << 4) | quint64(mode);
    auto it = m_drawn.find(key);
    if (it == m_drawn.end()) {
        QPixmap drawn(size);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        painter.end();
        it = m_drawn.insert(key, drawn);
    }
    return *it;
}

QSize CPaintedIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    return size;
}

QIconEngine *CPaintedIconEngine::clone() const
{
    return new CPaintedIconEngine(m_paint, m_designSize);
}

QIcon CPaintedIconEngine::Icon(PaintFunction paint, int designSize)
{
    return QIcon(new CPaintedIconEngine(std::move(paint), designSize));
}

QIcon CPaintedIconEngine::Icon(PaintFunction paint, QSize designSize)
{
    return QIcon(new CPaintedIconEngine(std::move(paint), designSize));
}
