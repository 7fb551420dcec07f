// Writes the program's and its file types' icons as PNG files into a hicolor
// icon theme tree, drawn by the same code the program shows them with.
#include "resources/IconIds.h"
#include "resources/Icons.h"

#include <QDir>
#include <QImage>
#include <QTextStream>

namespace {

struct ThemeIcon
{
    int id;
    const char *context;
    const char *name;
};

constexpr ThemeIcon kIcons[] = {
    {IdiMainFrame, "apps", "quendrix"},
    {IdiTrackPlan, "mimetypes", "application-x-quendrix-plan"},
    {IdiLoco, "mimetypes", "application-x-quendrix-loco"},
};
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool WriteIcon(const QDir &root, const ThemeIcon &icon, int size)
{
    const QString folder = QStringLiteral("%1x%1/").arg(size) + QLatin1String(icon.context);
    if (!root.mkpath(folder))
        return false;
    const QString file = root.filePath(folder + u'/' + QLatin1String(icon.name) + QStringLiteral(".png"));
    return ResIconImage(icon.id, size).save(file, "PNG");
}

} // namespace

int main(int argc, char *argv[])
{
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: quendrix-icons <hicolor folder>\n";
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (const ThemeIcon &icon : kIcons) {
        for (const int size : kSizes) {
            if (!WriteIcon(root, icon, size)) {
                err << "quendrix-icons: cannot write " << icon.name << " at " << size << " pixels\n";
                return 1;
            }
        }
    }
    return 0;
}
