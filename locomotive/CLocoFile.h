#pragma once

#include "locomotive/CLocoData.h"

#include <QString>

class QIODevice;

// The .lok file: a plain sequence of fields behind the signature "ZK3-LOCO".
// Writing always produces version 3. Reading takes "ZK1-LOCO" to "ZK3-LOCO"
// and reads what that version holds, missing parts keeping their defaults;
// any other signature is no locomotive. Texts are bounded (CLocoData's
// limits) both ways: a longer one is refused, never read or written. No user
// interface: failures are reported through the return value and
// ErrorString().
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

    static constexpr int kVersion = 3;

    // Reads into data; on failure data is left as it was. Only a regular
    // file is opened: anything else fails at once (OpenRegularFile).
    Status Read(const QString &path, CLocoData &data);
    Status Read(QIODevice *device, CLocoData &data);
    // Writes through SaveFile: on failure the previous file stays as it was
    // and ErrorString() gives the reason.
    Status Write(const QString &path, const CLocoData &data);
    // False when a text is too long for the file or the device refused a
    // byte; ErrorString() says why.
    bool Write(QIODevice *device, const CLocoData &data);

    const QString &ErrorString() const { return m_error; }

private:
    Status Fail(Status status, const QString &error);

    QString m_error;
};
