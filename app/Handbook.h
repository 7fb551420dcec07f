#pragma once

#include <QString>
#include <QUrl>

// The program's handbook is its README. The installed copy beside the
// program comes first, then the one in the source tree it was built from.
// Empty when neither is there.
QString HandbookPath();

// The handbook's section under `heading`, as a local file address with the
// heading's anchor; an empty address when there is no handbook.
QUrl HandbookSection(const QString &heading);

// The anchor a Markdown viewer gives a heading: lower case, blanks as
// hyphens, other punctuation dropped.
QString HeadingAnchor(const QString &heading);
