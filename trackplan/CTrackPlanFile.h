#pragma once

#include "fileio/CArchive.h"

#include <QString>
#include <vector>

class CFeedbackBlock;
class CTrackPlan;
class QIODevice;

// The .gpl file (signature "ZK%d-GPL", version 2 written, versions 1 and 2
// read) and the choice of the XML export by a ".xml" file name. Nothing here
// shows anything: failures come back as an error text for the caller to
// show.
class CTrackPlanFile
{
public:
    static constexpr int Version = 2;

    // Reads a plan into `plan`. The plan is cleared and filled only when the
    // whole file was read; on failure it is left as it was and `error` says
    // why. Once the whole file is accepted, the accessories apply their
    // start-up positions in grid order, sending through the plan's sink
    // (none when it has no sink); a refused file sends nothing.
    // Links and block tiles at positions outside the grid are skipped; a
    // tile listed twice in a block is kept once.
    static bool Read(QIODevice &device, CTrackPlan &plan, QString *error = nullptr);
    // Writes the binary form (version 2). Fails when the device refuses a
    // byte or the plan holds more than the format can count.
    static bool Write(const CTrackPlan &plan, QIODevice &device, QString *error = nullptr);

    // Reads a regular file only: anything else fails at once (OpenRegularFile).
    static bool Load(const QString &path, CTrackPlan &plan, QString *error = nullptr);
    // Writes XML when the name ends in ".xml" (case-sensitive), else the
    // binary form, through SaveFile: on failure the old file is untouched
    // and `error` gives the reason alone (the caller names the file).
    static bool Save(const CTrackPlan &plan, const QString &path, QString *error = nullptr);
    // Whether the text from the last "." of the name is exactly ".xml".
    static bool IsXmlFileName(const QString &path);
};

// The binary form written a few rows of cells at a time, so that a copy of a
// large plan can be made between other work. The plan must not change
// between the calls; whoever makes the copy starts again when it did.
class CTrackPlanEncoder
{
public:
    CTrackPlanEncoder(const CTrackPlan &plan, QIODevice &device);
    CTrackPlanEncoder(const CTrackPlanEncoder &) = delete;
    CTrackPlanEncoder &operator=(const CTrackPlanEncoder &) = delete;

    // False when the plan holds more than the format can count.
    bool Fits() const;
    // Encodes up to `rows` further rows of cells; true once all are done.
    bool EncodeRows(int rows);
    // The links and blocks, then the rest to the device; false (with the
    // reason) when the device refused a byte.
    bool Finish(QString *error);

private:
    const CTrackPlan &m_plan;
    QIODevice &m_device;
    std::vector<CFeedbackBlock *> m_blocks;
    CSliceWriter m_slices;
    CArchiveWriter m_archive;
    int m_nextRow = 0;
};
