// Feeds arbitrary lines to the SRCP report parser, decoded as the sockets
// decode them, and cleaned as the dispatcher does.

#include "srcp/SrcpMessages.h"
#include "resources/Windows1252.h"

#include <QString>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &line : {FromWindows1252(bytes), QString::fromUtf8(bytes)}) {
        const auto report = Srcp::ParseReport(Srcp::CleanLine(line));
        if (report && report->kind == SrcpKind::LocoState && report->loco.count > 8)
            __builtin_trap();
    }
    return 0;
}
