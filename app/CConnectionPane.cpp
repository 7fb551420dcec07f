#include "app/CConnectionPane.h"

#include "app/CControlApp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

QColor Colour(CControlApp::ConnectionState state)
{
    switch (state) {
    case CControlApp::ConnectionState::Connected:
        return {0, 176, 0};
    case CControlApp::ConnectionState::Connecting:
        return {240, 200, 0};
    case CControlApp::ConnectionState::Disconnected:
        break;
    }
    return {208, 0, 0};
}

QPixmap Lamp(const QColor &colour, qreal ratio)
{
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

CConnectionPane::CConnectionPane(CControlApp &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_lamp(new QLabel(this))
    , m_text(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(m_lamp);
    layout->addWidget(m_text);
    connect(&app, &CControlApp::ConnectionStateChanged, this, &CConnectionPane::ShowState);
    ShowState();
}

QString CConnectionPane::Text() const
{
    return m_text->text();
}

QColor CConnectionPane::LampColour() const
{
    return Colour(m_app.GetConnectionState());
}

void CConnectionPane::ShowState()
{
    m_lamp->setPixmap(Lamp(LampColour(), devicePixelRatioF()));
    m_text->setText(m_app.ConnectionStateText());
}
