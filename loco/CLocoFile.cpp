/*
 * Reads and writes a locomotive as a flat run of strings and 32-bit integers. The fields carry no
 * names, so Read and Write must keep the same order. The version in the signature decides which of
 * the later fields are read. The path overloads open or save the file and leave the fields to the
 * device overloads.
 */
#include "loco/CLocoFile.h"

#include "trackplan/CArchive.h"
#include "trackplan/FileAccess.h"

#include <QFile>
#include <limits>

namespace {

// The digit is the version that Write produces. A new layout needs a new digit here, the same
// number in kVersion and a matching branch in Read.
const QString kSignature = QStringLiteral("ZK3-LOCO");

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

} // namespace

int CLocoFile::VersionOf(const QString &signature)
{
    // Index 2 is the third character: "ZK3-LOCO" gives 3 and stops at the hyphen. A signature of
    // two characters or fewer gives 0.
    qsizetype i = 2;
    while (i < signature.size() && IsBlank(signature[i]))
        ++i;
    bool negative = false;
    if (i < signature.size() && (signature[i] == u'+' || signature[i] == u'-')) {
        negative = signature[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    for (; i < signature.size() && signature[i] >= u'0' && signature[i] <= u'9'; ++i) {
        value = value * 10 + (signature[i].unicode() - u'0');
        // Checked after each digit, so the 64-bit value cannot overflow however many digits
        // follow.
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return int(negative ? -value : value);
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
    // Filled apart from data and moved over only after the check below, which is what keeps data
    // intact when the file ends early.
    CLocoData read;
    const int version = VersionOf(in.ReadString());
    read.m_strName = in.ReadString();
    read.m_strProtocol = in.ReadString();
    read.m_nAddress = in.ReadI32();
    read.m_strPicture = in.ReadString();
    read.m_nPictureMode = in.ReadI32();
    read.m_nShownSteps = in.ReadI32();
    read.m_nDecoderSteps = in.ReadI32();
    read.m_nFunctions = in.ReadI32();
    // Version 0 has no function fields, version 1 has the names, and version 2 adds two integers
    // after each name.
    for (int n = 0; n < CLocoData::kFunctionCount && version >= 1; ++n) {
        read.m_strFunctionName[n] = in.ReadString();
        if (version >= 2) {
            read.m_bMomentary[n] = in.ReadI32();
            read.m_nFunctionReserved[n] = in.ReadI32();
        }
    }
    read.m_nSpeedFeedback = version >= 3 ? in.ReadI32() : 0;
    // One check covers all the reads above, so it relies on ok() staying false once a read has
    // failed.
    if (!in.ok())
        return Fail(Status::BadFormat, QStringLiteral("unexpected end of the locomotive file"));
    data = std::move(read);
    m_error.clear();
    return Status::Ok;
}

bool CLocoFile::Write(QIODevice *device, const CLocoData &data)
{
    CArchiveWriter out(device);
    out.WriteString(kSignature);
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
        out.WriteI32(data.m_bMomentary[n]);
        out.WriteI32(data.m_nFunctionReserved[n]);
    }
    out.WriteI32(data.m_nSpeedFeedback);
    if (!out.ok()) {
        m_error = WriteFailureText(*device);
        return false;
    }
    return true;
}

CLocoFile::Status CLocoFile::Write(const QString &path, const CLocoData &data)
{
    // Hands the device overload's error text to SaveFile; Fail then stores the reason that
    // SaveFile returns.
    const auto write = [this, &data](QIODevice &device, QString *said) {
        const bool written = Write(&device, data);
        *said = m_error;
        return written;
    };
    QString reason;
    if (!SaveFile(path, write, &reason))
        return Fail(Status::CannotWrite, reason);
    m_error.clear();
    return Status::Ok;
}
