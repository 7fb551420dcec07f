#pragma once

#include <QIcon>
#include <QWidget>

// Icons of the accessory settings sheets, drawn like the tile pictures (the
// accessory in direction 0 in one position) anew for every size and device
// pixel ratio, so they stay sharp on any screen: IdiTurnoutBranch to
// IdiSignalProceed (IconIds.h). Other ids give a null icon. One QIcon per id and process (same cacheKey).
QIcon AccessoryIcon(int id);

// Logical size at which the sheets show these icons.
constexpr int AccessoryIconSize = 32;

// A picture control: shows one icon at AccessoryIconSize, painted at the
// resolution of the screen it is on.
class CIconView : public QWidget
{
    Q_OBJECT

public:
    explicit CIconView(QWidget *parent = nullptr);

    void SetIcon(const QIcon &icon);
    const QIcon &Icon() const { return m_icon; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon m_icon;
};
