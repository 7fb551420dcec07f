/*
 * Converts the program's options between QSettings entries and a CAppSettings value. Read builds
 * the value through small readers that replace a missing or unusable entry with a default, or pull
 * a log limit into range. Write and its four parts store the members unchecked, so a value out of
 * range is only caught at the next Read. Both directions share the key constants, and the writers
 * use the forms the readers parse: integers, 0/1 flags and version texts.
 */
#include "app/CAppSettings.h"

#include <QSettings>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kServerName = u"Settings/ServerName"_s;
const QString kPortNumber = u"Settings/PortNumber"_s;
const QString kServerInfoPort = u"Settings/ServerInfoPort"_s;
const QString kAutoReconnect = u"Settings/AutoReconnect"_s;
const QString kSrcpVersion = u"Settings/SrcpVersion"_s;
const QString kSrcpBus = u"Settings/SrcpBus"_s;
const QString kSrcpFeedbackBus = u"Settings/SrcpFeedbackBus"_s;
const QString kSrcpFeedbackBusName = u"Settings/SrcpFeedbackBusName"_s;
const QString kTrackAutoClose = u"Settings/TrackAutoClose"_s;
const QString kTrackDriveClick = u"Settings/TrackDriveClick"_s;
const QString kTrackAutoSave = u"Settings/TrackAutoSave"_s;
const QString kLogSystemRecords = u"Settings/LogSystemRecords"_s;
const QString kLogFeedbackRecords = u"Settings/LogFeedbackRecords"_s;
const QString kLogControlRecords = u"Settings/LogControlRecords"_s;
const QString kPhoneServer = u"Settings/PhoneServer"_s;
const QString kPhonePort = u"Settings/PhonePort"_s;
const QString kPhoneHeartbeat = u"Settings/PhoneHeartbeat"_s;
const QString kPhoneLocalOnly = u"Settings/PhoneLocalOnly"_s;

// The stored integer, or nothing when the value is missing or no integer.
std::optional<qlonglong> ReadInteger(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    // Going through text treats a number and its written form alike; an empty entry, "true" or
    // "12x" clears ok and counts as missing.
    const qlonglong number = value.toString().toLongLong(&ok);
    return ok ? std::optional<qlonglong>(number) : std::nullopt;
}

bool ReadFlag(const QSettings &settings, const QString &key, bool defaultValue)
{
    const auto number = ReadInteger(settings, key);
    return number ? *number != 0 : defaultValue;
}

int ReadLogLimit(const QSettings &settings, const QString &key)
{
    const auto number = ReadInteger(settings, key);
    if (!number)
        return CAppSettings::kDefaultLogLimit;
    // Unlike a port or a bus, a limit out of range moves to the nearer bound instead of giving the
    // default. The clamp works on 64 bits before the cast: 4294967297 narrowed first would become
    // 1.
    return int(std::clamp<qlonglong>(*number, CAppSettings::kLogLimitMin, CAppSettings::kLogLimitMax));
}

int ReadPort(const QSettings &settings)
{
    const auto number = ReadInteger(settings, kPortNumber);
    if (!number || *number < CAppSettings::kPortMin || *number > CAppSettings::kPortMax)
        return CAppSettings::kDefaultPort;
    return int(*number);
}

// An integer in min..max, else the default.
int ReadInRange(const QSettings &settings, const QString &key, int min, int max, int defaultValue)
{
    const auto number = ReadInteger(settings, key);
    return number && *number >= min && *number <= max ? int(*number) : defaultValue;
}

// Buses count from 1, so a stored 0 gives the default just as a missing entry does.
int ReadBus(const QSettings &settings, const QString &key, int defaultValue)
{
    const auto number = ReadInteger(settings, key);
    if (!number || *number < 1 || *number > CAppSettings::kBusMax)
        return defaultValue;
    return int(*number);
}

} // namespace

// These texts are also the stored form of the version: changing one makes entries saved earlier
// read as Automatic.
QString CAppSettings::VersionText(SrcpVersion version)
{
    switch (version) {
    case SrcpVersion::Srcp073:
        return u"0.7.3"_s;
    case SrcpVersion::Srcp08:
        return u"0.8"_s;
    case SrcpVersion::Automatic:
        break;
    }
    return u"automatisch"_s;
}

std::optional<CAppSettings::SrcpVersion> CAppSettings::VersionFromText(const QString &text)
{
    // Comparing with VersionText keeps both directions in step; a new version must join this list
    // or its stored text is not recognised. The match is exact, so "0.8.0" gives nothing.
    for (SrcpVersion version : {SrcpVersion::Automatic, SrcpVersion::Srcp073, SrcpVersion::Srcp08}) {
        if (text == VersionText(version))
            return version;
    }
    return std::nullopt;
}

std::optional<QString> CAppSettings::SaneBusName(const QString &text)
{
    if (text.isEmpty() || text.size() > kMaxBusName)
        return std::nullopt;
    for (QChar c : text) {
        // Passes 0x21 to 0x7e; a space, control character or non-ASCII letter refuses the whole
        // name instead of being dropped.
        if (c.unicode() <= u' ' || c.unicode() >= 0x7f)
            return std::nullopt;
    }
    return text;
}

// Drops unprintable characters and cuts the rest to kMaxServerName UTF-16 units. It walks by code
// point, so a surrogate pair is kept or left out whole, and a lone surrogate is dropped as
// unprintable.
QString CAppSettings::SaneServerName(const QString &text)
{
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), kMaxServerName));
    for (qsizetype i = 0; i < text.size();) {
        char32_t code = text[i].unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        // Must come before the continue, or an unprintable character would be looked at forever;
        // the append below therefore looks back by units.
        i += units;
        if (!QChar::isPrint(code))
            continue;
        if (out.size() + units > kMaxServerName)
            break;
        out.append(QStringView(text).mid(i - units, units));
    }
    return out;
}

CAppSettings CAppSettings::Read(const QSettings &settings)
{
    CAppSettings values;
    const QVariant name = settings.value(kServerName);
    // Lets a caller tell a name that was never saved from one saved empty.
    values.serverNameStored = name.isValid();
    if (values.serverNameStored)
        values.serverName = SaneServerName(name.toString());
    values.portNumber = ReadPort(settings);
    // The entry holds the negative: 1 means noInfoPort is true.
    values.noInfoPort = ReadFlag(settings, kServerInfoPort, values.noInfoPort);
    values.autoReconnect = ReadFlag(settings, kAutoReconnect, values.autoReconnect);
    values.srcpVersion =
        VersionFromText(settings.value(kSrcpVersion).toString()).value_or(SrcpVersion::Automatic);
    values.srcpBus = ReadBus(settings, kSrcpBus, kDefaultBus);
    // Needs srcpBus read first: with no usable entry of its own the feedback bus follows it, so a
    // bus of 2 gives 2 for both.
    values.srcpFeedbackBus = ReadBus(settings, kSrcpFeedbackBus, values.srcpBus);
    // Keeps one character more than allowed, so an overlong name still fails the length test in
    // SaneBusName instead of passing shortened.
    const QString busName = settings.value(kSrcpFeedbackBusName).toString().left(kMaxBusName + 1);
    values.srcpFeedbackBusName = SaneBusName(busName).value_or(values.srcpFeedbackBusName);
    values.trackAutoClose = ReadFlag(settings, kTrackAutoClose, values.trackAutoClose);
    values.trackDriveClick = ReadFlag(settings, kTrackDriveClick, values.trackDriveClick);
    values.trackAutoSave = ReadFlag(settings, kTrackAutoSave, values.trackAutoSave);
    values.logSystemRecords = ReadLogLimit(settings, kLogSystemRecords);
    values.logFeedbackRecords = ReadLogLimit(settings, kLogFeedbackRecords);
    values.logControlRecords = ReadLogLimit(settings, kLogControlRecords);
    values.phoneServer = ReadFlag(settings, kPhoneServer, values.phoneServer);
    values.phonePort = ReadInRange(settings, kPhonePort, kPortMin, kPortMax, kDefaultPhonePort);
    values.phoneHeartbeat =
        ReadInRange(settings, kPhoneHeartbeat, kHeartbeatMin, kHeartbeatMax, kDefaultPhoneHeartbeat);
    values.phoneLocalOnly = ReadFlag(settings, kPhoneLocalOnly, values.phoneLocalOnly);
    return values;
}

void CAppSettings::Write(QSettings &settings) const
{
    WriteServer(settings);
    WriteTrackOptions(settings);
    WriteLogLimits(settings);
    WritePhoneServer(settings);
}

void CAppSettings::WritePhoneServer(QSettings &settings) const
{
    // Flags go out as 1 or 0 because ReadFlag parses integers; a stored bool would come back as
    // "true" and read as the default.
    settings.setValue(kPhoneServer, phoneServer ? 1 : 0);
    settings.setValue(kPhonePort, phonePort);
    settings.setValue(kPhoneHeartbeat, phoneHeartbeat);
    settings.setValue(kPhoneLocalOnly, phoneLocalOnly ? 1 : 0);
}

void CAppSettings::WriteServer(QSettings &settings) const
{
    settings.setValue(kPortNumber, portNumber);
    settings.setValue(kServerName, serverName);
    settings.setValue(kServerInfoPort, noInfoPort ? 1 : 0);
    settings.setValue(kSrcpVersion, VersionText(srcpVersion));
    settings.setValue(kSrcpBus, srcpBus);
    // Once written, the feedback bus has its own entry and no longer follows srcpBus at the next
    // Read.
    settings.setValue(kSrcpFeedbackBus, srcpFeedbackBus);
    settings.setValue(kSrcpFeedbackBusName, srcpFeedbackBusName);
    settings.setValue(kAutoReconnect, autoReconnect ? 1 : 0);
}

void CAppSettings::WriteTrackOptions(QSettings &settings) const
{
    settings.setValue(kTrackAutoClose, trackAutoClose ? 1 : 0);
    settings.setValue(kTrackDriveClick, trackDriveClick ? 1 : 0);
    settings.setValue(kTrackAutoSave, trackAutoSave ? 1 : 0);
}

void CAppSettings::WriteLogLimits(QSettings &settings) const
{
    settings.setValue(kLogSystemRecords, logSystemRecords);
    settings.setValue(kLogFeedbackRecords, logFeedbackRecords);
    settings.setValue(kLogControlRecords, logControlRecords);
}
