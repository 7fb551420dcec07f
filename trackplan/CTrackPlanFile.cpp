/*
 * Stores a track plan as a binary stream and reads it back: signature, size, cells row by row,
 * links, then feedback blocks, where links and blocks name their tiles by column and row. Reading
 * builds grid, links and blocks in locals and moves them into the plan only once everything was
 * read without error, so a failed read leaves the plan untouched. Writing goes through an encoder
 * with a fixed order of calls: its constructor writes signature and size, EncodeRows the cells,
 * Finish the links and blocks. The path-based functions wrap both and pick XML output by file
 * name.
 */
#include "trackplan/CTrackPlanFile.h"

#include "fileio/CArchive.h"
#include "fileio/FileAccess.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "trackplan/CTrackPlan.h"
#include "trackplan/CTrackPlanXml.h"

#include <QFile>
#include <algorithm>

namespace {

// Smallest cell record (kind and direction words) and the two counts after
// the cells.
constexpr qint64 kMinCellBytes = 4;
constexpr qint64 kCountBytes = 4;

bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Longer than any known signature: what is longer is no plan.
constexpr qint64 kMaxSignatureLength = 16;

// Why reading stopped: a text longer than allowed, else the file's end.
QString ReadFailureText(const CArchiveReader &archive)
{
    const QString tooLong = archive.TooLongText();
    return tooLong.isEmpty() ? ResString(IdsFileTruncated) : tooLong;
}

QString Signature()
{
    return QStringLiteral("ZK%1-GPL").arg(CTrackPlanFile::Version);
}

// Both words are read before the range check, so a position outside the grid gives null but leaves
// the archive at the next field. In a grid of 10 columns, column 9 is the last one accepted.
CTrackElement *ReadPosition(CArchiveReader &archive, const CTrackGrid &grid)
{
    const int column = archive.ReadU16();
    const int row = archive.ReadU16();
    if (column >= grid.Columns() || row >= grid.Rows())
        return nullptr;
    return grid.Element(column, row);
}

void WritePosition(CArchiveWriter &archive, const CTrackElement *element)
{
    archive.WriteU16(uint16_t(element->GetColumn()));
    archive.WriteU16(uint16_t(element->GetRow()));
}

bool IsAccessoryKind(int kind)
{
    return kind == KindTurnout || kind == Kind3WayTurnout || kind == KindSignal;
}

// Reads the cells into `grid`, collecting the accessories in grid order.
bool ReadCells(CArchiveReader &archive, int version, int columns, int rows, CTrackGrid &grid,
               std::vector<CTrackElement *> &accessories)
{
    // Room for the cells only when the device has shown it holds them.
    grid.Begin(columns, rows, archive.Remaining() >= 0);
    // Counted in 64 bits because 65535 x 65535 cells do not fit an int.
    for (qint64 cell = qint64(columns) * rows; cell > 0; --cell) {
        const int kind = archive.ReadU16();
        if (!IsAccessoryKind(kind)) {
            grid.AppendPlain(kind, archive.ReadU16());
            continue;
        }
        // The kind word is already consumed here, so ReadRecord continues with the words after it.
        // The element joins the grid and the accessory list only when its record was read
        // completely.
        std::unique_ptr<CTrackElement> element = CreateTrackElement(kind);
        element->ReadRecord(archive, version);
        if (!archive.ok())
            return false;
        accessories.push_back(grid.AppendObject(std::move(element)));
    }
    return archive.ok();
}

} // namespace

bool CTrackPlanFile::Read(QIODevice &device, CTrackPlan &plan, QString *error)
{
    // Decoded in place from the reader's slices, never sized from a count
    // in the file before the bytes behind it were seen.
    CArchiveReader archive(&device);
    const int version = KnownSignatureVersion(archive.ReadString(kMaxSignatureLength), u"-GPL", Version);
    if (version == 0)
        return Fail(error, ResString(IdsNotAPlanFile));
    const int columns = archive.ReadU16();
    const int rows = archive.ReadU16();
    if (!archive.ok())
        return Fail(error, ResString(IdsFileTruncated));
    const qint64 left = archive.Remaining();
    // A lower bound checked before any cell is read: 10 x 5 cells need at least 50 * 4 + 4 = 204
    // bytes. A negative `left` gives no size to compare with, and a short file then fails during
    // reading.
    if (left >= 0 && qint64(columns) * rows * kMinCellBytes + kCountBytes > left)
        return Fail(error, ResString(IdsFileTooShort).arg(columns).arg(rows));

    CTrackGrid grid;
    std::vector<CTrackElement *> accessories;
    if (!ReadCells(archive, version, columns, rows, grid, accessories))
        return Fail(error, ResString(IdsFileTruncated));

    std::vector<CTurnoutLink> links;
    const int linkCount = archive.ReadU16();
    for (int i = 0; i < linkCount && archive.ok(); ++i) {
        CTrackElement *first = ReadPosition(archive, grid);
        CTrackElement *second = ReadPosition(archive, grid);
        // A link with an end outside the grid is dropped without failing the read. Blocks below
        // treat such tiles the same way, and the block itself stays even when no tile is left.
        if (first && second)
            links.push_back({first, second});
    }

    std::vector<std::unique_ptr<CFeedbackBlock>> blocks;
    const int blockCount = archive.ReadU16();
    for (int i = 0; i < blockCount && archive.ok(); ++i) {
        const uint16_t number = archive.ReadU16();
        const QString name = archive.ReadString(CFeedbackBlock::kMaxNameLength);
        const int tileCount = archive.ReadU16();
        QList<CTrackElement *> tiles;
        for (int t = 0; t < tileCount && archive.ok(); ++t) {
            if (CTrackElement *tile = ReadPosition(archive, grid))
                tiles.append(tile);
        }
        blocks.push_back(std::make_unique<CFeedbackBlock>(number, name, tiles));
    }
    if (!archive.ok())
        return Fail(error, ReadFailureText(archive));

    // Has to come before the new grid moves in, as it takes apart the old links and blocks while
    // the elements they point to still exist.
    plan.Clear();
    // Links, blocks and accessories hold pointers to elements of this grid, so the move must leave
    // the element objects where they are.
    plan.m_grid = std::move(grid);
    plan.m_links = std::move(links);
    for (auto &block : blocks)
        plan.m_blocks.Adopt(std::move(block));
    plan.m_editMode = ModeOperation;
    // Operation mode goes with single selection, as in SetEditMode.
    plan.m_selection.SetMultiple(false);
    // ReadCells collected these in grid order, which saves Accessories() a scan; the index is then
    // built from the same list.
    plan.m_accessories = std::move(accessories);
    plan.m_accessoriesValid = true;
    plan.m_index.Rebuild(plan.m_accessories);
    // Only a plan read whole may move turnouts on the layout.
    for (CTrackElement *accessory : plan.m_accessories)
        accessory->ApplyStartupPosition(plan.Sink());
    // Announced last, so that observers find grid, links, blocks and index complete.
    plan.StructureChanged();
    return true;
}

bool CTrackPlanFile::Write(const CTrackPlan &plan, QIODevice &device, QString *error)
{
    CTrackPlanEncoder encoder(plan, device);
    if (!encoder.Fits())
        return Fail(error, ResString(IdsFileTooMany));
    for (const CFeedbackBlock *block : plan.FeedbackBlocks().Blocks()) {
        // What could not be read back is not written.
        if (QString tooLong = TextTooLongToWrite(block->Name(), CFeedbackBlock::kMaxNameLength);
            !tooLong.isEmpty())
            return Fail(error, tooLong);
    }
    encoder.EncodeRows(plan.Rows());
    return encoder.Finish(error);
}

// Encoded into a buffer that goes to the device a slice at a time.
CTrackPlanEncoder::CTrackPlanEncoder(const CTrackPlan &plan, QIODevice &device)
    : m_plan(plan)
    , m_device(device)
    , m_blocks(plan.FeedbackBlocks().Blocks())
    , m_slices(CSliceWriter::ToDevice(device))
    , m_archive(m_slices)
{
    m_archive.WriteString(Signature());
    m_archive.WriteU16(uint16_t(plan.Columns()));
    m_archive.WriteU16(uint16_t(plan.Rows()));
}

// Counts are stored as 16-bit words: 65536 links would be written as 0, and a reader would take
// the first link for the block count. The casts in Finish rely on this check.
bool CTrackPlanEncoder::Fits() const
{
    return m_plan.GetLinkCount() <= 0xFFFF && m_blocks.size() <= 0xFFFF &&
           std::all_of(m_blocks.begin(), m_blocks.end(),
                       [](const CFeedbackBlock *b) { return b->Tiles().size() <= 0xFFFF; });
}

// Continues at the row where the previous call stopped and returns true once all rows are out.
// With 25 rows and 20 done, a call for 10 stops at 25. Cells are taken from the live plan, so it
// must not change between calls.
bool CTrackPlanEncoder::EncodeRows(int rows)
{
    const int end = std::min(m_plan.Rows(), m_nextRow + rows);
    for (; m_nextRow < end; ++m_nextRow) {
        for (int c = 0; c < m_plan.Columns(); ++c) {
            // TileAt makes no objects for plain tiles, so saving does not grow the plan in memory.
            // The kind goes first in both cases because ReadCells chooses the record form by it.
            const CTrackGrid::Tile tile = m_plan.TileAt(c, m_nextRow);
            m_archive.WriteU16(uint16_t(tile.Kind));
            if (tile.Element)
                tile.Element->WriteRecord(m_archive);
            else
                m_archive.WriteU16(uint16_t(tile.Direction));
        }
    }
    return m_nextRow >= m_plan.Rows();
}

// Call it only after EncodeRows has returned true, otherwise the link count lands where a reader
// expects a cell.
bool CTrackPlanEncoder::Finish(QString *error)
{
    m_archive.WriteU16(uint16_t(m_plan.GetLinkCount()));
    for (const CTurnoutLink &link : m_plan.Links()) {
        WritePosition(m_archive, link.First);
        WritePosition(m_archive, link.Second);
    }
    m_archive.WriteU16(uint16_t(m_blocks.size()));
    for (const CFeedbackBlock *block : m_blocks) {
        m_archive.WriteU16(block->Number());
        m_archive.WriteString(block->Name());
        m_archive.WriteU16(uint16_t(block->Tiles().size()));
        for (const CTrackElement *tile : block->Tiles())
            WritePosition(m_archive, tile);
    }
    // EncodeRows does not report write errors; a failure of the device is turned into a message
    // here.
    if (!m_slices.Finish())
        return Fail(error, WriteFailureText(m_device));
    return true;
}

bool CTrackPlanFile::Load(const QString &path, CTrackPlan &plan, QString *error)
{
    QFile file(path);
    QString reason;
    if (!OpenRegularFile(file, &reason))
        return Fail(error, ResString(IdsFileCannotOpen).arg(path, reason));
    return Read(file, plan, error);
}

bool CTrackPlanFile::Save(const CTrackPlan &plan, const QString &path, QString *error)
{
    if (IsXmlFileName(path))
        return SaveFile(
            path, [&plan](QIODevice &device, QString *) { return WriteTrackPlanXml(plan, device); }, error);
    return SaveFile(
        path, [&plan](QIODevice &device, QString *said) { return Write(plan, device, said); }, error);
}

bool CTrackPlanFile::IsXmlFileName(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    // The comparison is case-sensitive and covers everything from the last dot: "a.b.xml" matches,
    // while "plan.XML" is saved in the binary form.
    return dot >= 0 && QStringView(path).mid(dot) == u".xml";
}
