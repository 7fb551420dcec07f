#pragma once

#include "locomotive/CLocoData.h"

#include <QString>

class QIODevice;

// The .lok file: a plain sequence of fields behind the signature "ZK3-LOCO".
// A locomotive with nothing stored for F9 and above is written as version 3,
// byte for byte as ever; any other as version 4 ("ZK4-LOCO"), which appends
// a caption and a momentary flag for each of F9..F28, so that a program
// knowing only versions 1 to 3 refuses it instead of losing them. Reading
// takes "ZK1-LOCO" to "ZK4-LOCO" and reads what that version holds, missing
// parts keeping their defaults; any other signature is no locomotive.
// Version 4 is checked field by field (the function count, every flag).
// Texts are bounded (CLocoData's limits) both ways: a longer one is refused,
// never read or written. No user interface: failures are reported through
// the return value and ErrorString().
class CLocoFile
{
public:
    enum class Status
    {
        Ok,
        CannotOpen,
        BadFormat,
        CannotWrite
    };

    // The version written for a locomotive without F9..F28.
    static constexpr int kClassicVersion = 3;
    // The newest version, read and written.
    static constexpr int kVersion = 4;

    // The version Write produces for data.
    static int VersionFor(const CLocoData &data);

    // Reads into data; on failure data is left as it was. Only a regular
    // file is opened: anything else fails at once (OpenRegularFile).
    Status Read(const QString &path, CLocoData &data);
    Status Read(QIODevice *device, CLocoData &data);
    // Writes through SaveFile: on failure the previous file stays as it was
    // and ErrorString() gives the reason.
    Status Write(const QString &path, const CLocoData &data);
    // False when a text is too long for the file, the function count does not
    // fit version 4 or the device refused a byte; ErrorString() says why.
    bool Write(QIODevice *device, const CLocoData &data);

    const QString &ErrorString() const { return m_error; }

private:
    Status Fail(Status status, const QString &error);

    QString m_error;
};
