/*
 * Loads the program's options from a QSettings store and writes them back in a form that Read
 * understands. Read starts from an object holding the defaults and takes most values through a
 * Reader, which turns unusable ones into a default or the nearest limit and notes this if the
 * caller passed a list. A missing key falls back without a note. Writing is split into groups, so
 * that a caller can store one group and leave the keys of the others alone.
 */
#include "settings/CAppSettings.h"

#include <QSettings>
#include <QVariant>
#include <algorithm>
#include <optional>
#include <utility>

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

// sizeof counts the closing zero, so "Settings/" gives 10 - 1 = 9. Note cuts this many characters
// off a key, so every key above must begin with that prefix.
const qsizetype kGroupLength = qsizetype(sizeof "Settings/") - 1;

// The longest stored text a replacement names in full.
constexpr qsizetype kMaxShownStored = 64;

// A stored value as text on one line, what cannot be shown marked, cut when
// long.
QString StoredText(const QVariant &value)
{
    // QSettings returns an unquoted ini value with commas as a string list, for which toString
    // would give an empty text when it has several parts; joining shows the parts again.
    const QString text =
        value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',') : value.toString();
    QString shown;
    // Takes 65 units, one more than is shown, so that the size test below can tell a longer
    // printable text from one of exactly 64. Going through UCS-4 keeps surrogate pairs together.
    for (const char32_t c : text.left(kMaxShownStored + 1).toUcs4())
        shown += QChar::isPrint(c) ? QString::fromUcs4(&c, 1) : QString(QChar::ReplacementCharacter);
    return shown.size() > kMaxShownStored ? shown.left(kMaxShownStored) + u'\u2026' : shown;
}

// Where Read notes the values it could not use as stored.
class Reader
{
public:
    Reader(const QSettings &settings, QList<CAppSettings::Replaced> *replaced)
        : m_settings(settings)
        , m_replaced(replaced)
    {}

    QVariant Value(const QString &key) const { return m_settings.value(key); }

    // Reads the store again, so that the note shows the value as stored; `used` is the text of
    // what replaces it.
    void Note(const QString &key, const QString &used) const
    {
        if (m_replaced)
            m_replaced->append({key.mid(kGroupLength), StoredText(m_settings.value(key)), used});
    }

    // The stored integer; nothing when the value is missing or, noted with
    // the default, no integer.
    std::optional<qlonglong> Integer(const QString &key, const QString &defaultText) const
    {
        const QVariant value = m_settings.value(key);
        if (!value.isValid())
            return std::nullopt;
        bool ok = false;
        // Going through text treats a stored number and a stored string alike; "", "12.5" and
        // "abc" all fail. The 64 bits let a number such as 3000000000 reach the callers' range
        // checks, where it is out of range, instead of failing here.
        const qlonglong number = value.toString().toLongLong(&ok);
        if (!ok) {
            Note(key, defaultText);
            return std::nullopt;
        }
        return number;
    }

    // Any integer but 0 counts as set, so 2 and -1 do too. The text "true" is no integer and
    // yields the default, with a note.
    bool Flag(const QString &key, bool defaultValue) const
    {
        const auto number = Integer(key, defaultValue ? u"1"_s : u"0"_s);
        return number ? *number != 0 : defaultValue;
    }

    // An integer in min..max, else the default.
    int InRange(const QString &key, int min, int max, int defaultValue) const
    {
        const auto number = Integer(key, QString::number(defaultValue));
        if (!number)
            return defaultValue;
        // Outside the range the default is used, not the nearer limit, unlike in Clamped.
        if (*number < min || *number > max) {
            Note(key, QString::number(defaultValue));
            return defaultValue;
        }
        return int(*number);
    }

    // An integer held to min..max.
    int Clamped(const QString &key, int min, int max, int defaultValue) const
    {
        const auto number = Integer(key, QString::number(defaultValue));
        if (!number)
            return defaultValue;
        // Held to the limits before it is narrowed to int; the other way round, 5000000000 would
        // lose its upper bits and could land inside the range.
        const int held = int(std::clamp<qlonglong>(*number, min, max));
        if (held != *number)
            Note(key, QString::number(held));
        return held;
    }

private:
    // Both members are borrowed, so a Reader must not outlive the settings or the list. A null
    // list only turns the notes off; values are replaced all the same.
    const QSettings &m_settings;
    QList<CAppSettings::Replaced> *m_replaced;
};

} // namespace

// These texts are also the stored form. If one is changed, settings holding the old text are no
// longer recognised and fall back to the default.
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
    // Stands after the switch so that a value outside the enum also gets a text.
    return u"automatisch"_s;
}

std::optional<CAppSettings::SrcpVersion> CAppSettings::VersionFromText(const QString &text)
{
    // Finds the version by comparing with the text of each, exactly and with case: "0.8" matches,
    // "0.80" does not. A new version must be added to this list as well, or its stored text cannot
    // be read back.
    for (SrcpVersion version : {SrcpVersion::Automatic, SrcpVersion::Srcp073, SrcpVersion::Srcp08}) {
        if (text == VersionText(version))
            return version;
    }
    return std::nullopt;
}

// Accepts or refuses the name as a whole and never repairs it. Only the characters 0x21 to 0x7e
// pass, so "FB 1" is refused for its space.
std::optional<QString> CAppSettings::SaneBusName(const QString &text)
{
    if (text.isEmpty() || text.size() > kMaxBusName)
        return std::nullopt;
    for (QChar c : text) {
        if (c.unicode() <= u' ' || c.unicode() >= 0x7f)
            return std::nullopt;
    }
    return text;
}

// Repairs the name instead of refusing it: unprintable characters are dropped, and the rest is cut
// at kMaxServerName UTF-16 units. The result may be empty.
QString CAppSettings::SaneServerName(const QString &text)
{
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), kMaxServerName));
    for (qsizetype i = 0; i < text.size();) {
        char32_t code = text[i].unicode();
        qsizetype units = 1;
        // A valid pair is judged as one character of two units. A lone surrogate keeps its own
        // code, which does not count as printable, and is dropped.
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        // Moves on before the tests, so that `continue` cannot stay on the same character; the
        // append below steps back by `units`.
        i += units;
        if (!QChar::isPrint(code))
            continue;
        // A pair that does not fit ends the loop, so the name never ends in half a character.
        if (out.size() + units > kMaxServerName)
            break;
        out.append(QStringView(text).mid(i - units, units));
    }
    return out;
}

CAppSettings CAppSettings::Read(const QSettings &settings, QList<Replaced> *replaced)
{
    const Reader in(settings, replaced);
    CAppSettings values;
    const QVariant name = in.Value(kServerName);
    // Lets the caller tell a missing name from one stored as empty.
    values.serverNameStored = name.isValid();
    if (values.serverNameStored) {
        values.serverName = SaneServerName(name.toString());
        if (values.serverName != name.toString())
            in.Note(kServerName, StoredText(values.serverName));
    }
    values.portNumber = in.InRange(kPortNumber, kPortMin, kPortMax, kDefaultPort);
    // The key's name reads the other way round: a stored 1 sets noInfoPort.
    values.noInfoPort = in.Flag(kServerInfoPort, values.noInfoPort);
    values.autoReconnect = in.Flag(kAutoReconnect, values.autoReconnect);
    const QVariant version = in.Value(kSrcpVersion);
    if (version.isValid()) {
        const std::optional<SrcpVersion> known = VersionFromText(version.toString());
        if (!known)
            in.Note(kSrcpVersion, VersionText(values.srcpVersion));
        values.srcpVersion = known.value_or(values.srcpVersion);
    }
    values.srcpBus = in.InRange(kSrcpBus, 1, kBusMax, kDefaultBus);
    // The default is the bus read just above, so the order of these two lines matters: if only the
    // bus is stored, feedback uses the same number.
    values.srcpFeedbackBus = in.InRange(kSrcpFeedbackBus, 1, kBusMax, values.srcpBus);
    const QVariant busName = in.Value(kSrcpFeedbackBusName);
    if (busName.isValid()) {
        // Keeps one unit more than is allowed, so that an overlong name is still refused for its
        // length and not quietly shortened to a valid one.
        const std::optional<QString> sane = SaneBusName(busName.toString().left(kMaxBusName + 1));
        if (!sane)
            in.Note(kSrcpFeedbackBusName, values.srcpFeedbackBusName);
        values.srcpFeedbackBusName = sane.value_or(values.srcpFeedbackBusName);
    }
    values.trackAutoClose = in.Flag(kTrackAutoClose, values.trackAutoClose);
    values.trackDriveClick = in.Flag(kTrackDriveClick, values.trackDriveClick);
    values.trackAutoSave = in.Flag(kTrackAutoSave, values.trackAutoSave);
    // The pairs hold addresses, so the assignment reaches the fields of `values` and not copies.
    // Limits out of range move to the nearest bound, unlike the ports and buses, which return to
    // their defaults.
    for (auto [key, limit] : {std::pair{&kLogSystemRecords, &values.logSystemRecords},
                              std::pair{&kLogFeedbackRecords, &values.logFeedbackRecords},
                              std::pair{&kLogControlRecords, &values.logControlRecords}})
        *limit = in.Clamped(*key, kLogLimitMin, kLogLimitMax, kDefaultLogLimit);
    values.phoneServer = in.Flag(kPhoneServer, values.phoneServer);
    values.phonePort = in.InRange(kPhonePort, kPortMin, kPortMax, kDefaultPhonePort);
    values.phoneHeartbeat = in.InRange(kPhoneHeartbeat, kHeartbeatMin, kHeartbeatMax, kDefaultPhoneHeartbeat);
    values.phoneLocalOnly = in.Flag(kPhoneLocalOnly, values.phoneLocalOnly);
    return values;
}

// Only hands the values to QSettings, which saves them later by itself or on sync.
void CAppSettings::Write(QSettings &settings) const
{
    WriteServer(settings);
    WriteTrackOptions(settings);
    WriteLogLimits(settings);
    WritePhoneServer(settings);
}

void CAppSettings::WritePhoneServer(QSettings &settings) const
{
    // Written as 1 or 0 because a stored bool reads back as the text "true" or "false", which Flag
    // cannot take as an integer.
    settings.setValue(kPhoneServer, phoneServer ? 1 : 0);
    settings.setValue(kPhonePort, phonePort);
    settings.setValue(kPhoneHeartbeat, phoneHeartbeat);
    settings.setValue(kPhoneLocalOnly, phoneLocalOnly ? 1 : 0);
}

void CAppSettings::WriteServer(QSettings &settings) const
{
    settings.setValue(kPortNumber, portNumber);
    // From now on the key exists, so a later Read sets serverNameStored.
    settings.setValue(kServerName, serverName);
    settings.setValue(kServerInfoPort, noInfoPort ? 1 : 0);
    settings.setValue(kSrcpVersion, VersionText(srcpVersion));
    settings.setValue(kSrcpBus, srcpBus);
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
    // Written as they stand; the range is applied when Read loads them.
    settings.setValue(kLogSystemRecords, logSystemRecords);
    settings.setValue(kLogFeedbackRecords, logFeedbackRecords);
    settings.setValue(kLogControlRecords, logControlRecords);
}
