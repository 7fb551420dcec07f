#pragma once

#include <QList>
#include <QString>
#include <optional>

class QSettings;

// Every value of the settings group "Settings", as one plain value: the value
// names and their defaults are defined here and nowhere else. A default-made
// value holds the defaults, as Read gives them from an empty file.
//
// Read never yields a value the program cannot use, whatever the file holds:
// a value that is missing or not an integer reads as its default; the log
// limits are held to 10..1000; a port number outside 1..65535 is refused and
// reads as the default 12345 (so the port shown is the port connected to);
// the server name loses characters that cannot be shown on one line and is
// cut to the length of a host name (253); an unknown SrcpVersion reads as
// automatic, a bus outside 1..kBusMax as the default, and a feedback bus
// name that is no single word of at most kMaxBusName printable characters
// as "PS". Reading is linear in the size of what is stored.
//
// Read and Write take the settings at their root (no group begun). The
// options sheet writes one page's values at a time; Write writes them all.
class CAppSettings
{
public:
    static constexpr int kDefaultPort = 12345;
    static constexpr int kPortMin = 1;
    static constexpr int kPortMax = 65535;
    static constexpr int kDefaultLogLimit = 100;
    static constexpr int kLogLimitMin = 10;
    static constexpr int kLogLimitMax = 1000;
    static constexpr int kMaxServerName = 253;
    static constexpr int kDefaultBus = 1;
    static constexpr int kBusMax = 255;
    static constexpr int kMaxBusName = 32;
    static constexpr int kDefaultPhonePort = 12090;
    static constexpr int kDefaultPhoneHeartbeat = 10;
    static constexpr int kHeartbeatMin = 1;
    static constexpr int kHeartbeatMax = 3600;

    // SrcpVersion: which protocol the server is spoken to in.
    enum class SrcpVersion
    {
        Automatic, // "automatisch": chosen from the server's welcome line
        Srcp073,   // "0.7.3"
        Srcp08,    // "0.8"
    };
    // The stored (and shown) text of a version, and back; nullopt for a text
    // that names none.
    static QString VersionText(SrcpVersion version);
    static std::optional<SrcpVersion> VersionFromText(const QString &text);
    // The feedback bus name as used: one word of printable characters
    // without blanks, at most kMaxBusName long; otherwise nullopt.
    static std::optional<QString> SaneBusName(const QString &text);

    // A stored value that Read could not use as it stands: the value's name
    // (without the group), the stored text (on one line, cut when long) and
    // the value used in its place, as the file would hold it.
    struct Replaced
    {
        QString key;
        QString stored;
        QString used;

        friend bool operator==(const Replaced &, const Replaced &) = default;
    };
    // With replaced set, each value read otherwise than stored (no integer
    // where one belongs, out of range, unknown or unusable) is added to it,
    // in the order the values are read; missing values are not.
    static CAppSettings Read(const QSettings &settings, QList<Replaced> *replaced = nullptr);
    void Write(QSettings &settings) const;
    // PortNumber, ServerName, ServerInfoPort, in this order, then
    // SrcpVersion, SrcpBus, SrcpFeedbackBus, SrcpFeedbackBusName,
    // AutoReconnect.
    void WriteServer(QSettings &settings) const;
    // TrackAutoClose, TrackDriveClick, TrackAutoSave.
    void WriteTrackOptions(QSettings &settings) const;
    // LogSystemRecords, LogFeedbackRecords, LogControlRecords.
    void WriteLogLimits(QSettings &settings) const;
    // PhoneServer, PhonePort, PhoneHeartbeat, PhoneLocalOnly.
    void WritePhoneServer(QSettings &settings) const;

    // A bounded, one-line form of any text meant as a server name.
    static QString SaneServerName(const QString &text);

    // The host to connect to: ServerName as stored, "localhost" when none is
    // (an empty stored name stays empty).
    QString serverName = QStringLiteral("localhost");
    // Whether ServerName is stored at all: the options page shows an empty
    // field when it is not, and the first start asks for it.
    bool serverNameStored = false;
    int portNumber = kDefaultPort;
    bool noInfoPort = false; // ServerInfoPort
    // AutoReconnect: a lost or failed connection is tried again by itself.
    bool autoReconnect = false;
    SrcpVersion srcpVersion = SrcpVersion::Automatic;
    int srcpBus = kDefaultBus;                          // SRCP 0.8: accessories, locomotives, power
    int srcpFeedbackBus = kDefaultBus;                  // SRCP 0.8: contacts; when not stored, SrcpBus
    QString srcpFeedbackBusName = QStringLiteral("PS"); // SRCP 0.7.3: bus of GET FB
    bool trackAutoClose = true;                         // TrackAutoClose
    bool trackDriveClick = true; // TrackDriveClick: true double click, false single click
    bool trackAutoSave = true;   // TrackAutoSave
    int logSystemRecords = kDefaultLogLimit;
    int logFeedbackRecords = kDefaultLogLimit;
    int logControlRecords = kDefaultLogLimit;
    // The server for phone throttles: off unless switched on; a port or
    // heartbeat (seconds) out of range reads as the default.
    bool phoneServer = false;                    // PhoneServer
    int phonePort = kDefaultPhonePort;           // PhonePort, 1..65535
    int phoneHeartbeat = kDefaultPhoneHeartbeat; // PhoneHeartbeat, kHeartbeatMin..kHeartbeatMax
    bool phoneLocalOnly = true;                  // PhoneLocalOnly: peers of the local network only

    friend bool operator==(const CAppSettings &, const CAppSettings &) = default;
};
