/*
 * Finds the README on disk and builds links into it. HandbookSection takes its file from
 * HandbookPath and its fragment from HeadingAnchor; the path is looked up anew on each call.
 */
#include "app/Handbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString HandbookPath()
{
    const QString installed =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(QUENDRIX_INSTALLED_README));
    for (const QString &path : {installed, QStringLiteral(QUENDRIX_SOURCE_README)}) {
        if (QFileInfo(path).isFile())
            return QFileInfo(path).absoluteFilePath();
    }
    return {};
}

QUrl HandbookSection(const QString &heading)
{
    const QString path = HandbookPath();
    if (path.isEmpty())
        return {};
    QUrl url = QUrl::fromLocalFile(path);
    url.setFragment(HeadingAnchor(heading));
    return url;
}

QString HeadingAnchor(const QString &heading)
{
    QString anchor;
    // Trimming first keeps outer blanks from becoming hyphens. Inner ones are not merged: "A & B"
    // gives "a--b".
    for (const QChar c : heading.trimmed().toLower()) {
        if (c.isLetterOrNumber() || c == u'-' || c == u'_')
            anchor += c;
        else if (c.isSpace())
            anchor += u'-';
    }
    return anchor;
}
