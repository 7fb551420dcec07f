#pragma once

// Saves that fail on purpose, shared by the tests of the plan and
// locomotive files and their documents: a save target that fails at a
// chosen step and a device that fills up.

#include "fileio/FileAccess.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"

#include <QIODevice>
#include <QString>
#include <QTest>
#include <memory>

// Where a save fails and what the system says then (empty: nothing).
struct SaveFault
{
    enum Step
    {
        Write,
        Flush,
        Commit
    };
    Step step = Write;
    qint64 room = 0; // Write: bytes the disk takes before it is full
    QString said = QStringLiteral("No space left on device");
};
Q_DECLARE_METATYPE(SaveFault)

// A real save target whose chosen step fails: writes stop after `room`
// bytes (the write that reaches the limit comes back short, as the system
// does), or the flush or the commit fails.
class FaultySaveTarget : public CSaveTarget
{
public:
    FaultySaveTarget(const QString &path, SaveFault fault)
        : CSaveTarget(path)
        , m_fault(std::move(fault))
    {}

    qint64 Write(const char *data, qint64 size) override
    {
        if (m_fault.step != SaveFault::Write)
            return CSaveTarget::Write(data, size);
        const qint64 left = m_fault.room - m_written;
        if (left <= 0) {
            m_failed = true;
            return -1;
        }
        const qint64 taken = CSaveTarget::Write(data, qMin(size, left));
        m_written += qMax<qint64>(taken, 0);
        return taken;
    }
    bool Flush() override { return Fails(SaveFault::Flush) ? false : CSaveTarget::Flush(); }
    bool Commit() override { return Fails(SaveFault::Commit) ? false : CSaveTarget::Commit(); }
    QString ErrorString() const override { return m_failed ? m_fault.said : CSaveTarget::ErrorString(); }

private:
    bool Fails(SaveFault::Step step)
    {
        m_failed = m_fault.step == step;
        return m_failed;
    }

    SaveFault m_fault;
    qint64 m_written = 0;
    bool m_failed = false;
};

// Every save fails as `fault` says while the object lives.
class ScopedSaveFault
{
public:
    explicit ScopedSaveFault(const SaveFault &fault)
    {
        SetSaveTargetFactory(
            [fault](const QString &path) { return std::make_unique<FaultySaveTarget>(path, fault); });
    }
    ~ScopedSaveFault() { SetSaveTargetFactory({}); }
    ScopedSaveFault(const ScopedSaveFault &) = delete;
    ScopedSaveFault &operator=(const ScopedSaveFault &) = delete;
};

// The columns "fault" and "reason" (the reason the user must be given) with
// a failure at every step of saving a file of `size` bytes.
inline void AddSaveFaultRows(qint64 size)
{
    QTest::addColumn<SaveFault>("fault");
    QTest::addColumn<QString>("reason");
    const QString full = QStringLiteral("No space left on device");
    QTest::newRow("disk full at the first byte") << SaveFault{SaveFault::Write, 0, full} << full;
    QTest::newRow("disk full after one byte") << SaveFault{SaveFault::Write, 1, full} << full;
    QTest::newRow("disk full in the middle") << SaveFault{SaveFault::Write, size / 2, full} << full;
    QTest::newRow("disk full at the last byte") << SaveFault{SaveFault::Write, size - 1, full} << full;
    QTest::newRow("write fails without a reason")
        << SaveFault{SaveFault::Write, size / 2, QString()} << ResString(IdsWriteIncomplete);
    const QString io = QStringLiteral("Input/output error");
    QTest::newRow("flush fails") << SaveFault{SaveFault::Flush, 0, io} << io;
    QTest::newRow("flush fails without a reason")
        << SaveFault{SaveFault::Flush, 0, QString()} << ResString(IdsNotStored);
    const QString busy = QStringLiteral("Device or resource busy");
    QTest::newRow("commit fails") << SaveFault{SaveFault::Commit, 0, busy} << busy;
    QTest::newRow("commit fails without a reason")
        << SaveFault{SaveFault::Commit, 0, QString()} << ResString(IdsNotReplaced);
}

// A write-only device that takes `room` bytes and then fails, saying `said`
// (nothing when empty), as a full disk does.
class FullDevice : public QIODevice
{
public:
    explicit FullDevice(qint64 room, QString said = QStringLiteral("No space left on device"))
        : m_room(room)
        , m_said(std::move(said))
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        if (m_room <= 0) {
            if (!m_said.isEmpty())
                setErrorString(m_said);
            return -1;
        }
        const qint64 taken = qMin(size, m_room);
        m_room -= taken;
        return taken;
    }

private:
    qint64 m_room;
    QString m_said;
};
