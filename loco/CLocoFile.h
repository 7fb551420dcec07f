#pragma once

#include "loco/CLocoData.h"

#include <QString>

class QIODevice;

// The .lok file: a plain sequence of fields behind the signature "ZK3-LOCO".
// Writing always produces version 3. Reading takes the version from the
// digits at the signature's third character and reads what that version
// holds; missing parts keep their defaults. No user interface: failures are
// reported through the return value and ErrorString().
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
    // False when the device refused a byte; ErrorString() says why.
    bool Write(QIODevice *device, const CLocoData &data);

    const QString &ErrorString() const { return m_error; }

    // The version a signature names: the decimal number at its third
    // character (0 without a digit there, saturated on overflow).
    static int VersionOf(const QString &signature);

private:
    Status Fail(Status status, const QString &error);

    QString m_error;
};
