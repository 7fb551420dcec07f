#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CTrackElement;

// A cell as words: its kind, then its fields (CTrackElement::FieldValue, the
// order of the file record), each as its low 16 bits. The undo records and
// the clipboard keep cells this way.
namespace CellWords {
// Appends the cell of that kind and direction, or of that element when it
// has one (then kind and direction are the element's).
void Append(std::vector<uint16_t> &words, int kind, int direction, const CTrackElement *element);
// How many words the cell starting with this kind word takes; 0 for a kind
// outside 0..7.
int Size(int kind);
// A new element from the words at `words` (Size(kind) of them); NumberFB
// 0xFFFF is -1, every other word zero-extended.
std::unique_ptr<CTrackElement> Make(const uint16_t *words);
// Gives `element` (of the same kind as the words) the fields of the words.
void Apply(const uint16_t *words, CTrackElement &element);
} // namespace CellWords

// A rectangle of a plan as the clipboard carries it: its cells row by row,
// the links between two of its tiles and the block memberships of its tiles,
// positions relative to the rectangle's top-left cell.
//
// Encode() gives the payload of the MIME type MimeType: the signature
// "QDXTILES", a version word (1), the columns and rows as words, the cells'
// words, the link count and per link four position words, the block count
// and per block its number, its name (archive string), its tile count and
// the tiles' positions; little-endian like the plan file. Decode() takes
// only a payload that is whole and consistent: every kind known, every
// position inside the rectangle, links only between two distinct turnouts
// or three-way turnouts, no block number twice, no byte left over; the
// rectangle no larger than a plan may be. Counts are trusted only once the
// bytes behind them are there.
struct CPlanRegion
{
    static constexpr char MimeType[] = "application/x-quendrix-tiles";
    static constexpr int Version = 1;

    struct Link
    {
        QPoint First;
        QPoint Second;
        bool operator==(const Link &) const = default;
    };
    struct Block
    {
        uint16_t Number = 0;
        QString Name;
        QList<QPoint> Tiles;
        bool operator==(const Block &) const = default;
    };

    int Columns = 0;
    int Rows = 0;
    std::vector<uint16_t> Cells;
    std::vector<Link> Links;
    std::vector<Block> Blocks;

    QByteArray Encode() const;
    // The region of a payload; nothing (and `error` says why, in English,
    // for logs and tests) when the payload is not acceptable.
    static std::optional<CPlanRegion> Decode(const QByteArray &payload, QString *error = nullptr);
};
