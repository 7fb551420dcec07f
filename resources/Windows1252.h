#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the 8-bit text of the files and of the server's lines.
// Characters that the code page cannot hold become '?'; the five unassigned
// bytes map to the C1 controls.
QByteArray ToWindows1252(const QString &text);
QString FromWindows1252(const QByteArray &bytes);
