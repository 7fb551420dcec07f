#include "trackplan/CTrackPlanFile.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "trackplan/CArchive.h"
#include "trackplan/CTrackPlan.h"
#include "trackplan/CTrackPlanXml.h"
#include "trackplan/FileAccess.h"

#include <QFile>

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

// The third and fourth characters of the signature as a decimal number, up
// to the first non-digit; no digit gives 0.
int VersionOf(const QString &signature)
{
    int version = 0;
    for (qsizetype i = 2; i < std::min<qsizetype>(signature.size(), 4); ++i) {
        if (!signature[i].isDigit() || signature[i].unicode() > '9')
            break;
        version = version * 10 + (signature[i].unicode() - '0');
    }
    return version;
}

QString Signature()
{
    return QStringLiteral("ZK%1-GPL").arg(CTrackPlanFile::Version);
}

using Grid = std::vector<std::vector<std::unique_ptr<CTrackElement>>>;

CTrackElement *CellOf(const Grid &grid, int column, int row)
{
    if (row < 0 || size_t(row) >= grid.size() || column < 0 || size_t(column) >= grid[size_t(row)].size())
        return nullptr;
    return grid[size_t(row)][size_t(column)].get();
}

CTrackElement *ReadPosition(CArchiveReader &archive, const Grid &grid)
{
    const int column = archive.ReadU16();
    const int row = archive.ReadU16();
    return CellOf(grid, column, row);
}

void WritePosition(CArchiveWriter &archive, const CTrackElement *element)
{
    archive.WriteU16(uint16_t(element->GetColumn()));
    archive.WriteU16(uint16_t(element->GetRow()));
}

} // namespace

bool CTrackPlanFile::Read(QIODevice &device, CTrackPlan &plan, QString *error)
{
    CArchiveReader archive(&device);
    const int version = VersionOf(archive.ReadString());
    const int columns = archive.ReadU16();
    const int rows = archive.ReadU16();
    if (!archive.ok())
        return Fail(error, ResString(IdsFileTruncated));
    const qint64 left = archive.Remaining();
    const bool sized = left >= 0;
    if (sized && qint64(columns) * rows * kMinCellBytes + kCountBytes > left)
        return Fail(error, ResString(IdsFileTooShort).arg(columns).arg(rows));

    Grid grid;
    for (int r = 0; r < rows; ++r) {
        std::vector<std::unique_ptr<CTrackElement>> row;
        if (sized)
            row.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c) {
            auto element = CreateTrackElement(archive.ReadU16());
            element->ReadRecord(archive, version);
            if (!archive.ok())
                return Fail(error, ResString(IdsFileTruncated));
            element->SetPosition(c, r);
            element->ApplyStartupPosition(plan.Sink());
            row.push_back(std::move(element));
        }
        grid.push_back(std::move(row));
    }

    std::vector<CTurnoutLink> links;
    const int linkCount = archive.ReadU16();
    for (int i = 0; i < linkCount && archive.ok(); ++i) {
        CTrackElement *first = ReadPosition(archive, grid);
        CTrackElement *second = ReadPosition(archive, grid);
        if (first && second)
            links.push_back({first, second});
    }

    std::vector<std::unique_ptr<CFeedbackBlock>> blocks;
    const int blockCount = archive.ReadU16();
    for (int i = 0; i < blockCount && archive.ok(); ++i) {
        const uint16_t number = archive.ReadU16();
        const QString name = archive.ReadString();
        const int tileCount = archive.ReadU16();
        QList<CTrackElement *> tiles;
        for (int t = 0; t < tileCount && archive.ok(); ++t) {
            if (CTrackElement *tile = ReadPosition(archive, grid))
                tiles.append(tile);
        }
        blocks.push_back(std::make_unique<CFeedbackBlock>(number, name, tiles));
    }
    if (!archive.ok())
        return Fail(error, ResString(IdsFileTruncated));

    plan.Clear();
    plan.m_grid = std::move(grid);
    plan.m_columns = columns;
    plan.m_rows = rows;
    plan.m_links = std::move(links);
    for (auto &block : blocks)
        plan.m_blocks.Adopt(std::move(block));
    plan.m_editMode = ModeOperation;
    plan.m_selection.SetMultiple(false);
    plan.GridChanged();
    plan.StructureChanged();
    return true;
}

bool CTrackPlanFile::Write(const CTrackPlan &plan, QIODevice &device, QString *error)
{
    const std::vector<CFeedbackBlock *> blocks = plan.FeedbackBlocks().Blocks();
    const bool fits = plan.GetLinkCount() <= 0xFFFF && blocks.size() <= 0xFFFF &&
                      std::all_of(blocks.begin(), blocks.end(),
                                  [](const CFeedbackBlock *b) { return b->Tiles().size() <= 0xFFFF; });
    if (!fits)
        return Fail(error, ResString(IdsFileTooMany));

    CArchiveWriter archive(&device);
    archive.WriteString(Signature());
    archive.WriteU16(uint16_t(plan.Columns()));
    archive.WriteU16(uint16_t(plan.Rows()));
    for (int r = 0; r < plan.Rows(); ++r) {
        for (int c = 0; c < plan.Columns(); ++c) {
            const CTrackElement *element = plan.ElementAt(c, r);
            archive.WriteU16(uint16_t(element->GetKind()));
            element->WriteRecord(archive);
        }
    }
    archive.WriteU16(uint16_t(plan.GetLinkCount()));
    for (const CTurnoutLink &link : plan.Links()) {
        WritePosition(archive, link.First);
        WritePosition(archive, link.Second);
    }
    archive.WriteU16(uint16_t(blocks.size()));
    for (const CFeedbackBlock *block : blocks) {
        archive.WriteU16(block->Number());
        archive.WriteString(block->Name());
        archive.WriteU16(uint16_t(block->Tiles().size()));
        for (const CTrackElement *tile : block->Tiles())
            WritePosition(archive, tile);
    }
    if (!archive.ok())
        return Fail(error, WriteFailureText(device));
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
    return dot >= 0 && QStringView(path).mid(dot) == u".xml";
}
