// quendrix-tool: command-line access to track plan (.gpl) and locomotive
// (.lok) files. Errors go to stderr with exit status 2; an output file is
// written completely or not at all.

#include "JsonStream.h"
#include "PlanJson.h"
#include "fileio/FileAccess.h"
#include "locomotive/CLocoData.h"
#include "locomotive/CLocoFile.h"
#include "trackplan/CTrackPlan.h"
#include "trackplan/CTrackPlanFile.h"
#include "trackplan/CTrackPlanXml.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTextStream>
#include <cerrno>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kExitError = 2;

const char kUsage[] = "usage: quendrix-tool export IN.gpl OUT.xml\n"
                      "       quendrix-tool copy IN OUT     (IN and OUT both .gpl or both .lok)\n"
                      "       quendrix-tool dump IN         (JSON on standard output)\n";

// Thrown by the helpers below and caught in main, which prints the message after the program name
// and ends with kExitError.
struct Failure
{
    QString message;
};

enum class FileKind
{
    Plan,
    Loco
};

// Goes by the last suffix alone, in either case, so "yard.old.GPL" is a plan. The file is not
// opened.
FileKind KindOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"gpl")
        return FileKind::Plan;
    if (suffix == u"lok")
        return FileKind::Loco;
    throw Failure{u"%1: unknown file type (expected .gpl or .lok)"_s.arg(path)};
}

// Fills the caller's plan. It returns only after a successful load, so callers need no check
// before they use the plan.
void ReadPlan(const QString &path, CTrackPlan &plan)
{
    QString error;
    if (!CTrackPlanFile::Load(path, plan, &error))
        throw Failure{u"%1: %2"_s.arg(path, error)};
}

CLocoData ReadLoco(const QString &path)
{
    CLocoData data;
    CLocoFile file;
    if (file.Read(path, data) != CLocoFile::Status::Ok)
        throw Failure{u"%1: %2"_s.arg(path, file.ErrorString())};
    return data;
}

// Writes through a temporary file that replaces `path` only when complete.
void WriteOutput(const QString &path, const SaveWriter &write)
{
    // Receives the cause of a failed save, which is joined with the path to form the message.
    QString reason;
    if (!SaveFile(path, write, &reason))
        throw Failure{u"%1: %2"_s.arg(path, reason)};
}

// Only the input's suffix is checked; the output may have any name. The plan is loaded before
// writing starts, so an input that cannot be read leaves an existing output as it was.
void Export(const QString &in, const QString &out)
{
    if (KindOf(in) != FileKind::Plan)
        throw Failure{u"%1: only track plans can be exported"_s.arg(in)};
    CTrackPlan plan;
    ReadPlan(in, plan);
    WriteOutput(out, [&plan](QIODevice &file, QString *) { return WriteTrackPlanXml(plan, file); });
}

// Reads the input into the data model and writes it out anew, so this is no copy byte for byte.
void Copy(const QString &in, const QString &out)
{
    const FileKind kind = KindOf(in);
    if (KindOf(out) != kind)
        throw Failure{u"%1 and %2 are not of the same file type"_s.arg(in, out)};
    // The result is built in memory first. An error in forming it is then reported with its own
    // text before the output file is touched.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (kind == FileKind::Plan) {
        CTrackPlan plan;
        ReadPlan(in, plan);
        if (!CTrackPlanFile::Write(plan, buffer, &error))
            throw Failure{u"%1: %2"_s.arg(out, error)};
    } else {
        CLocoFile file;
        if (!file.Write(&buffer, ReadLoco(in)))
            throw Failure{u"%1: %2"_s.arg(out, file.ErrorString())};
    }
    // write() returns the number of bytes taken, or -1 on an error, so anything but the full size
    // counts as a failure.
    WriteOutput(out,
                [&buffer](QIODevice &file, QString *) { return file.write(buffer.data()) == buffer.size(); });
}

// Standard output, or why it failed.
bool WriteOut(const char *data, size_t size, QString *why)
{
    // A successful call need not reset errno, so it is cleared here; a value found after a failure
    // then stems from this write and not from an earlier one.
    errno = 0;
    // fwrite may only fill the buffer of stdout. The flush brings out an error such as a full disk
    // while it can still be reported.
    if (std::fwrite(data, 1, size, stdout) == size && std::fflush(stdout) == 0)
        return true;
    *why = errno ? qt_error_string(errno) : u"write failed"_s;
    return false;
}

void Dump(const QString &in)
{
    // Both branches leave the cause here for the throw at the end, which is reached only when the
    // output failed.
    QString why;
    if (KindOf(in) == FileKind::Plan) {
        CTrackPlan plan;
        ReadPlan(in, plan);
        // The callback keeps a reference to why, so why has to outlive the stream.
        CJsonStream out([&why](const char *text, qint64 size) { return WriteOut(text, size_t(size), &why); });
        WritePlanJson(plan, out);
        if (out.Finish())
            return;
    } else {
        const QByteArray text = QJsonDocument(LocoToJson(ReadLoco(in))).toJson(QJsonDocument::Indented);
        if (WriteOut(text.constData(), size_t(text.size()), &why))
            return;
    }
    throw Failure{u"standard output: %1"_s.arg(why)};
}

int Run(const QStringList &args)
{
    // value(0) gives an empty string when there are no arguments, so a bare call ends at the usage
    // text, as does a wrong number of arguments.
    const QString command = args.value(0);
    if (command == u"export" && args.size() == 3)
        Export(args[1], args[2]);
    else if (command == u"copy" && args.size() == 3)
        Copy(args[1], args[2]);
    else if (command == u"dump" && args.size() == 2)
        Dump(args[1]);
    else
        throw Failure{QString::fromLatin1(kUsage).trimmed()};
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    IgnoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    try {
        // mid(1) drops the program name, so the command is args[0] in Run.
        return Run(app.arguments().mid(1));
    } catch (const Failure &failure) {
        QTextStream(stderr) << "quendrix-tool: " << failure.message << '\n';
        return kExitError;
    }
}
