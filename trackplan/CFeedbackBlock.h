#pragma once

#include <QList>
#include <QString>
#include <cstdint>

class CTrackElement;

// A named group of tiles that shows the occupancy of one feedback contact.
// The tiles are not owned; the plan removes a tile from every block before
// deleting it. Blocks are owned by their plan's CFeedbackBlockList, which
// also changes their number (the key) and their tiles.
class CFeedbackBlock
{
public:
    // The longest name the plan file takes.
    static constexpr int kMaxNameLength = 255;

    CFeedbackBlock(uint16_t number, const QString &name, const QList<CTrackElement *> &tiles)
        : m_number(number)
        , m_name(name)
        , m_tiles(tiles)
    {}

    uint16_t Number() const { return m_number; }
    const QString &Name() const { return m_name; }
    const QList<CTrackElement *> &Tiles() const { return m_tiles; }

private:
    friend class CFeedbackBlockList;
    uint16_t m_number;
    QString m_name;
    QList<CTrackElement *> m_tiles;
};
