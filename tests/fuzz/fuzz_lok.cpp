// Feeds arbitrary bytes to the .lok reader; whatever it accepts must write
// and read back to the same locomotive.

#include "locomotive/CLocoData.h"
#include "locomotive/CLocoFile.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QBuffer in;
    in.setData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    in.open(QIODevice::ReadOnly);
    CLocoFile file;
    CLocoData loco;
    if (file.Read(&in, loco) != CLocoFile::Status::Ok)
        return 0;

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    if (!file.Write(&out, loco))
        std::abort();
    QBuffer back;
    back.setData(out.data());
    back.open(QIODevice::ReadOnly);
    CLocoData again;
    if (file.Read(&back, again) != CLocoFile::Status::Ok)
        std::abort();
    // Text the code page cannot hold comes back as '?': compare the second
    // generation, which is stable.
    QBuffer out2;
    out2.open(QIODevice::WriteOnly);
    if (!file.Write(&out2, again) || out2.data() != out.data())
        std::abort();
    return 0;
}
