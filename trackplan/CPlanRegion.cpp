/*
 * Turns cells of a plan into 16-bit words and back, and packs a rectangle of such cells into a
 * byte payload. A cell's length follows from its kind word, so CellWords::Size has to agree with
 * the fields the element classes report. Encode writes without checking; Decode reads in the same
 * order, tests sizes, kinds and positions as it goes and stops at the first one it can't accept,
 * so a caller gets a whole region or none.
 */
#include "trackplan/CPlanRegion.h"

#include "fileio/CArchive.h"
#include "trackplan/CTrackElement.h"
#include "trackplan/CTrackPlan.h"

#include <QBuffer>
#include <cstring>

namespace {

constexpr char kSignature[] = "QDXTILES";
// Leaves out the terminating zero of the literal: 9 - 1 = 8 bytes.
constexpr qint64 kSignatureSize = sizeof(kSignature) - 1;

bool IsLinkableKind(int kind)
{
    return kind == KindTurnout || kind == Kind3WayTurnout;
}

// NumberFB is the one field where the word 0xFFFF stands for -1; in another field that word stays
// 65535.
bool IsContactField(const CTrackElement &element, int index)
{
    return std::strcmp(element.FieldName(index), "NumberFB") == 0;
}

bool Refuse(QString *error, const char *why)
{
    if (error)
        *error = QString::fromLatin1(why);
    return false;
}

void WritePoint(CArchiveWriter &archive, const QPoint &p)
{
    archive.WriteU16(uint16_t(p.x()));
    archive.WriteU16(uint16_t(p.y()));
}

} // namespace

namespace CellWords {

void Append(std::vector<uint16_t> &words, int kind, int direction, const CTrackElement *element)
{
    if (!element) {
        words.push_back(uint16_t(kind));
        words.push_back(uint16_t(direction));
        return;
    }
    // The casts keep the low 16 bits, so a NumberFB of -1 becomes 0xFFFF, which Apply turns back.
    words.push_back(uint16_t(element->GetKind()));
    for (int i = 0; i < element->FieldCount(); ++i)
        words.push_back(uint16_t(element->FieldValue(i)));
}

int Size(int kind)
{
    // The 8 and 11 are the FieldCount() of those kinds, Direction included. A field added to an
    // accessory's table has to be counted here too, or Decode would take the next cell's kind from
    // the wrong word.
    switch (kind) {
    case KindTurnout:
    case KindSignal:
        return 1 + 8;
    case Kind3WayTurnout:
        return 1 + 11;
    default:
        return kind >= KindEmpty && kind <= KindLast ? 1 + 1 : 0;
    }
}

std::unique_ptr<CTrackElement> Make(const uint16_t *words)
{
    std::unique_ptr<CTrackElement> element = CreateTrackElement(words[0]);
    Apply(words, *element);
    return element;
}

void Apply(const uint16_t *words, CTrackElement &element)
{
    for (int i = 0; i < element.FieldCount(); ++i) {
        const uint16_t word = words[1 + i];
        element.SetFieldValue(i, IsContactField(element, i) && word == 0xFFFF ? -1 : int(word));
    }
}

} // namespace CellWords

QByteArray CPlanRegion::Encode() const
{
    QByteArray payload;
    QBuffer buffer(&payload);
    buffer.open(QIODevice::WriteOnly);
    CArchiveWriter archive(&buffer);
    archive.WriteBytes(QByteArray(kSignature, kSignatureSize));
    archive.WriteU16(Version);
    archive.WriteU16(uint16_t(Columns));
    archive.WriteU16(uint16_t(Rows));
    // No cell count is written: Columns times Rows gives it, and each kind word gives its cell's
    // length.
    for (const uint16_t word : Cells)
        archive.WriteU16(word);
    archive.WriteU16(uint16_t(Links.size()));
    for (const Link &link : Links) {
        WritePoint(archive, link.First);
        WritePoint(archive, link.Second);
    }
    archive.WriteU16(uint16_t(Blocks.size()));
    for (const Block &block : Blocks) {
        archive.WriteU16(block.Number);
        archive.WriteString(block.Name);
        archive.WriteU16(uint16_t(block.Tiles.size()));
        for (const QPoint &tile : block.Tiles)
            WritePoint(archive, tile);
    }
    return payload;
}

std::optional<CPlanRegion> CPlanRegion::Decode(const QByteArray &payload, QString *error)
{
    QByteArray bytes = payload;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CArchiveReader archive(&buffer);
    if (archive.ReadBytes(kSignatureSize) != QByteArray(kSignature, kSignatureSize) || !archive.ok()) {
        Refuse(error, "not a region of tiles");
        return std::nullopt;
    }
    if (archive.ReadU16() != Version) {
        Refuse(error, "unknown version");
        return std::nullopt;
    }
    CPlanRegion region;
    region.Columns = archive.ReadU16();
    region.Rows = archive.ReadU16();
    // In 64 bits, because two 16-bit factors can pass the int range: 65535 * 65535 is 4294836225.
    const qint64 cells = qint64(region.Columns) * region.Rows;
    if (!archive.ok() || !CTrackPlan::IsValidSize(region.Columns, region.Rows)) {
        Refuse(error, "bad size");
        return std::nullopt;
    }
    // The shortest cell is two words, so this is a lower bound, tested before memory is reserved:
    // 10 by 5 cells need at least 200 bytes. Longer accessory cells can still run out, which the
    // ok() test after the loop is there for.
    if (archive.Remaining() < cells * 4) {
        Refuse(error, "truncated cells");
        return std::nullopt;
    }
    // Cells differ in length, so a position can't index region.Cells. This list has one entry per
    // cell: with 10 columns, (3, 2) is entry 2 * 10 + 3 = 23.
    std::vector<uint8_t> kinds;
    kinds.reserve(size_t(cells));
    region.Cells.reserve(size_t(cells) * 2);
    for (qint64 i = 0; i < cells; ++i) {
        const uint16_t kind = archive.ReadU16();
        const int size = CellWords::Size(kind);
        if (size == 0) {
            Refuse(error, "unknown kind");
            return std::nullopt;
        }
        kinds.push_back(uint8_t(kind));
        region.Cells.push_back(kind);
        for (int w = 1; w < size; ++w)
            region.Cells.push_back(archive.ReadU16());
    }
    const auto inside = [&region](const QPoint &p) {
        return p.x() >= 0 && p.y() >= 0 && p.x() < region.Columns && p.y() < region.Rows;
    };
    const auto kindAt = [&](const QPoint &p) {
        return kinds[size_t(p.y()) * size_t(region.Columns) + size_t(p.x())];
    };
    const auto readPoint = [&archive] {
        const int x = archive.ReadU16();
        const int y = archive.ReadU16();
        return QPoint(x, y);
    };
    const int links = archive.ReadU16();
    if (!archive.ok() || archive.Remaining() < qint64(links) * 8) {
        Refuse(error, "truncated links");
        return std::nullopt;
    }
    for (int i = 0; i < links; ++i) {
        Link link;
        link.First = readPoint();
        link.Second = readPoint();
        // The inside tests come first because kindAt indexes without a check of its own.
        if (!inside(link.First) || !inside(link.Second) || link.First == link.Second ||
            !IsLinkableKind(kindAt(link.First)) || !IsLinkableKind(kindAt(link.Second))) {
            Refuse(error, "bad link");
            return std::nullopt;
        }
        region.Links.push_back(link);
    }
    const int blocks = archive.ReadU16();
    if (!archive.ok()) {
        Refuse(error, "truncated blocks");
        return std::nullopt;
    }
    for (int i = 0; i < blocks; ++i) {
        Block block;
        block.Number = archive.ReadU16();
        block.Name = archive.ReadString(CFeedbackBlock::kMaxNameLength);
        const int tiles = archive.ReadU16();
        if (!archive.ok() || archive.Remaining() < qint64(tiles) * 4) {
            Refuse(error, "truncated block");
            return std::nullopt;
        }
        for (int t = 0; t < tiles; ++t) {
            const QPoint tile = readPoint();
            if (!inside(tile)) {
                Refuse(error, "bad block tile");
                return std::nullopt;
            }
            block.Tiles.append(tile);
        }
        for (const Block &other : region.Blocks) {
            if (other.Number == block.Number) {
                Refuse(error, "block twice");
                return std::nullopt;
            }
        }
        region.Blocks.push_back(std::move(block));
    }
    // A failed read counts as truncated even if bytes remain.
    if (!archive.ok() || archive.Remaining() != 0) {
        Refuse(error, archive.ok() ? "bytes left over" : "truncated");
        return std::nullopt;
    }
    return region;
}
