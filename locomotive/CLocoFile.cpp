/*
 * Reads and writes a locomotive as a signature followed by fields in a fixed order. Read takes the
 * version from the signature and uses it to decide which fields to expect, filling a local copy
 * that reaches the caller only when everything was accepted. Write checks the data first, lets
 * VersionFor choose the format and puts the fields out in the order Read takes them. A failure
 * leaves its text in m_error; the overloads taking a path add opening and saving of the file.
 */
#include "locomotive/CLocoFile.h"

#include "fileio/CArchive.h"
#include "fileio/FileAccess.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"

#include <QFile>
#include <utility>
#include <vector>

namespace {

QString Signature(int version)
{
    return QStringLiteral("ZK%1-LOCO").arg(version);
}
// Longer than any known signature: what is longer is no locomotive.
constexpr qint64 kMaxSignatureLength = 16;

// Why a text of `data` would not be read back; empty when all fit.
QString TooLongToWrite(const CLocoData &data)
{
    // These limits are the ones Read passes to ReadString; the two places must change together, or
    // saved files could be refused on loading.
    std::vector<std::pair<const QString *, qint64>> texts{
        {&data.m_strName, CLocoData::kMaxNameLength},
        {&data.m_strProtocol, CLocoData::kMaxProtocolLength},
        {&data.m_strPicture, CLocoData::kMaxPictureLength}};
    for (const QString &caption : data.m_strFunctionName)
        texts.emplace_back(&caption, CLocoData::kMaxNameLength);
    for (const auto &[text, limit] : texts) {
        if (QString tooLong = TextTooLongToWrite(*text, limit); !tooLong.isEmpty())
            return tooLong;
    }
    return {};
}

bool IsFunctionCountOfVersion4(int32_t count)
{
    return count >= 0 && count <= CLocoData::kMaxFunctions;
}

// The part version 4 adds: caption and momentary flag of F9..F28. Returns
// why a value read is none the file can hold; empty when all are.
QString ReadFunctionsBeyondF8(CArchiveReader &in, CLocoData &read)
{
    QString bad;
    // A bad count is only noted here, and reading goes on, because Read reports a truncated file
    // in preference to a bad value. Of several bad values, the first one found is reported.
    if (!IsFunctionCountOfVersion4(read.m_nFunctions))
        bad = ResString(IdsLocoFileFunctionCount).arg(read.m_nFunctions).arg(CLocoData::kMaxFunctions);
    for (size_t n = CLocoData::kFunctionCount; n < CLocoData::kMaxFunctions && in.ok(); ++n) {
        read.m_strFunctionName[n] = in.ReadString(CLocoData::kMaxNameLength);
        read.m_bMomentary[n] = in.ReadI32();
        if (in.ok() && read.m_bMomentary[n] != 0 && read.m_bMomentary[n] != 1 && bad.isEmpty())
            bad = ResString(IdsLocoFileMomentaryFlag).arg(n).arg(read.m_bMomentary[n]);
    }
    return bad;
}

void WriteFunctionsBeyondF8(CArchiveWriter &out, const CLocoData &data)
{
    for (size_t n = CLocoData::kFunctionCount; n < CLocoData::kMaxFunctions; ++n) {
        out.WriteString(data.m_strFunctionName[n]);
        // Reduced to 0 or 1, since ReadFunctionsBeyondF8 refuses other values.
        out.WriteI32(data.m_bMomentary[n] != 0 ? 1 : 0);
    }
}

} // namespace

// Picks the older format unless something would be lost by it. With no caption or flag from F9 on,
// a count of 9 gives kClassicVersion and 12 gives kVersion. A count of 30 is outside what version
// 4 accepts and also gives kClassicVersion, where the count is stored unchecked.
int CLocoFile::VersionFor(const CLocoData &data)
{
    for (size_t n = CLocoData::kFunctionCount; n < CLocoData::kMaxFunctions; ++n) {
        if (!data.m_strFunctionName[n].isEmpty() || data.m_bMomentary[n] != 0)
            return kVersion;
    }
    return data.m_nFunctions > CLocoData::kFunctionCount && IsFunctionCountOfVersion4(data.m_nFunctions)
               ? kVersion
               : kClassicVersion;
}

CLocoFile::Status CLocoFile::Fail(Status status, const QString &error)
{
    m_error = error;
    return status;
}

CLocoFile::Status CLocoFile::Read(const QString &path, CLocoData &data)
{
    QFile file(path);
    QString reason;
    if (!OpenRegularFile(file, &reason))
        return Fail(Status::CannotOpen, reason);
    return Read(&file, data);
}

CLocoFile::Status CLocoFile::Read(QIODevice *device, CLocoData &data)
{
    CArchiveReader in(device);
    // Everything is read into this local object, so each early return leaves the caller's data as
    // it was.
    CLocoData read;
    const int version = KnownSignatureVersion(in.ReadString(kMaxSignatureLength), u"-LOCO", kVersion);
    if (version == 0)
        return Fail(Status::BadFormat, ResString(IdsNotALocoFile));
    read.m_strName = in.ReadString(CLocoData::kMaxNameLength);
    read.m_strProtocol = in.ReadString(CLocoData::kMaxProtocolLength);
    read.m_nAddress = in.ReadI32();
    read.m_strPicture = in.ReadString(CLocoData::kMaxPictureLength);
    read.m_nPictureMode = in.ReadI32();
    read.m_nShownSteps = in.ReadI32();
    read.m_nDecoderSteps = in.ReadI32();
    read.m_nFunctions = in.ReadI32();
    for (int n = 0; n < CLocoData::kFunctionCount; ++n) {
        read.m_strFunctionName[n] = in.ReadString(CLocoData::kMaxNameLength);
        // Version 1 holds captions only; the flags and reserved values then keep their default of
        // 0.
        if (version >= 2) {
            read.m_bMomentary[n] = in.ReadI32();
            read.m_nFunctionReserved[n] = in.ReadI32();
        }
    }
    // Older files get 0, the setting in which reports move the slider.
    read.m_nSpeedFeedback = version >= 3 ? in.ReadI32() : 0;
    const QString badValue = version >= 4 ? ReadFunctionsBeyondF8(in, read) : QString();
    // The reads above are not checked one by one; a failure shows here at the latest. This test
    // precedes the one for bad values, because a value taken from a failed read says nothing about
    // the file.
    if (!in.ok()) {
        const QString tooLong = in.TooLongText();
        return Fail(Status::BadFormat, tooLong.isEmpty() ? ResString(IdsLocoFileTruncated) : tooLong);
    }
    if (!badValue.isEmpty())
        return Fail(Status::BadFormat, badValue);
    data = std::move(read);
    m_error.clear();
    return Status::Ok;
}

bool CLocoFile::Write(QIODevice *device, const CLocoData &data)
{
    // What could not be read back is not written.
    if (const QString tooLong = TooLongToWrite(data); !tooLong.isEmpty()) {
        m_error = tooLong;
        return false;
    }
    // The version is chosen from the data, not from the file it came from, so saving can change a
    // file's version in either direction.
    const int version = VersionFor(data);
    // Reached with a bad count when a caption or flag beyond F8 demands the newer format: a count
    // of 30 with a caption for F9 is refused. Both refusals come before the first byte is written.
    if (version >= 4 && !IsFunctionCountOfVersion4(data.m_nFunctions)) {
        m_error =
            ResString(IdsLocoFunctionCountNotWritten).arg(data.m_nFunctions).arg(CLocoData::kMaxFunctions);
        return false;
    }
    CArchiveWriter out(device);
    // From here the order must mirror Read field by field, since only the signature tells the
    // reader what follows.
    out.WriteString(Signature(version));
    out.WriteString(data.m_strName);
    out.WriteString(data.m_strProtocol);
    out.WriteI32(data.m_nAddress);
    out.WriteString(data.m_strPicture);
    out.WriteI32(data.m_nPictureMode);
    out.WriteI32(data.m_nShownSteps);
    out.WriteI32(data.m_nDecoderSteps);
    out.WriteI32(data.m_nFunctions);
    for (int n = 0; n < CLocoData::kFunctionCount; ++n) {
        out.WriteString(data.m_strFunctionName[n]);
        // Flags, reserved values and the speed feedback are written for either format, as Read
        // expects them from version 3 on. Unlike those beyond F8, these flags are stored
        // unchanged.
        out.WriteI32(data.m_bMomentary[n]);
        out.WriteI32(data.m_nFunctionReserved[n]);
    }
    out.WriteI32(data.m_nSpeedFeedback);
    if (version >= 4)
        WriteFunctionsBeyondF8(out, data);
    // One check covers all the writes above. By now the device may hold part of the data, so the
    // caller must not use its content after false.
    if (!out.ok()) {
        m_error = WriteFailureText(*device);
        return false;
    }
    return true;
}

CLocoFile::Status CLocoFile::Write(const QString &path, const CLocoData &data)
{
    // Passes the error text out along with the result, so that SaveFile can report why the content
    // was not written.
    const auto write = [this, &data](QIODevice &device, QString *said) {
        const bool written = Write(&device, data);
        *said = m_error;
        return written;
    };
    QString reason;
    // Refused data and file errors alike end as CannotWrite; the text in reason tells them apart.
    if (!SaveFile(path, write, &reason))
        return Fail(Status::CannotWrite, reason);
    // The device overload does not reset m_error on success, so the text of an earlier failure is
    // cleared here.
    m_error.clear();
    return Status::Ok;
}
