/*
 * Shows the state of the server link as a coloured lamp beside a text, redrawn from the link at
 * each StateChanged. The link is held by reference and must outlive the pane.
 */
#include "app/CConnectionPane.h"

#include "srcp/CSrcpLink.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

QColor Colour(CSrcpLink::State state)
{
    switch (state) {
    case CSrcpLink::State::Connected:
        return {0, 176, 0};
    case CSrcpLink::State::Connecting:
        return {240, 200, 0};
    case CSrcpLink::State::Disconnected:
        break;
    }
    return {208, 0, 0};
}

QPixmap Lamp(const QColor &colour, qreal ratio)
{
    // Sized in device pixels but drawn in logical ones: at ratio 2 the pixmap is 24x24, while the
    // circle still spans 1.5 to 10.5 of 12. The ratio must be set before the painter starts.
    QPixmap pixmap(QSize(12, 12) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(160));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    return pixmap;
}

} // namespace

CConnectionPane::CConnectionPane(CSrcpLink &link, QWidget *parent)
    : QWidget(parent)
    , m_link(link)
    , m_lamp(new QLabel(this))
    , m_text(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(m_lamp);
    layout->addWidget(m_text);
    connect(&link, &CSrcpLink::StateChanged, this, &CConnectionPane::ShowState);
    // The signal reports only later changes, so the present state is shown here.
    ShowState();
}

QString CConnectionPane::Text() const
{
    return m_text->text();
}

QColor CConnectionPane::LampColour() const
{
    return Colour(m_link.GetState());
}

void CConnectionPane::ShowState()
{
    m_lamp->setPixmap(Lamp(LampColour(), devicePixelRatioF()));
    m_text->setText(m_link.StateText());
}
