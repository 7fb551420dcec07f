#pragma once

// The user's settings file, opened as the program's store opens it, for a
// test to prepare before a program object reads it, or to look at what it
// wrote. Let it go soon: it is written when released.

#include <QSettings>
#include <memory>

inline std::unique_ptr<QSettings> OpenUserSettings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Quendrix"), QStringLiteral("Quendrix"));
}
