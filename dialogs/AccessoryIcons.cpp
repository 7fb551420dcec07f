/*
 * Turns an icon id into a picture in two steps: the id selects a tile strip, and a painted icon
 * engine draws that strip on demand. Finished icons stay in a cache for the life of the process.
 * CIconView shows one such icon at a fixed size and follows the widget's enabled state.
 */
#include "dialogs/AccessoryIcons.h"

#include "resources/CPaintedIconEngine.h"
#include "resources/CTilePictures.h"
#include "resources/IconIds.h"

#include <QHash>
#include <QPainter>

namespace {

int StripOfIcon(int id)
{
    switch (id) {
    case IdiTurnoutBranch:
        return StripTurnoutDiverging;
    case IdiTurnoutStraight:
        return StripTurnoutStraight;
    case Idi3WayStraight:
        return Strip3WayStraight;
    case Idi3WayLeft:
        return Strip3WayBranch1;
    case Idi3WayRight:
        return Strip3WayBranch2;
    case IdiSignalStop:
        return StripSignalStop;
    case IdiSignalProceed:
        return StripSignalProceed;
    default:
        return StripNone;
    }
}

} // namespace

QIcon AccessoryIcon(int id)
{
    // Shared by all callers without a lock, so calls must come from one thread.
    static QHash<int, QIcon> icons;
    const int strip = StripOfIcon(id);
    // Tested before the lookup, so unknown ids never enter the cache.
    if (strip == StripNone)
        return {};
    auto it = icons.find(id);
    if (it == icons.end())
        it = icons.insert(
            id, CPaintedIconEngine::Icon([strip](QPainter &p) { CTilePictures::Paint(p, strip, 0, 0); },
                                         CTilePictures::TileSize));
    return *it;
}

CIconView::CIconView(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void CIconView::SetIcon(const QIcon &icon)
{
    m_icon = icon;
    update();
}

QSize CIconView::sizeHint() const
{
    return {AccessoryIconSize, AccessoryIconSize};
}

void CIconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The enabled state is read at each paint, so a disabled view greys its picture without a new
    // SetIcon.
    m_icon.paint(&painter, rect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}
