#pragma once

#include "locomotive/CLocoData.h"
#include "srcp/SrcpCommand.h"
#include "throttleserver/CThrottleLayout.h"

#include <QHash>
#include <QPointer>
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <vector>

class CDocManager;
class CDocument;
class CLocoDoc;
class CReplyDispatcher;
class CTrackDoc;
class CTrackElement;
class IAppContext;
struct SrcpGLInfo;
struct SrcpReport;

// The layout as the open documents make it: the open locomotive documents
// are the roster, the turnouts, three-way turnouts and signals of the open
// track plans the turnout list, and power is what the server last reported.
//
// Phones drive through CLocoDoc::Drive, as the throttle windows do, with the
// locomotive's protocol, steps and function count; a window's commands and
// the server's reports are followed. Each locomotive has one driving state
// shared by all phones: what was last commanded or reported. Reports that
// merely confirm a command already sent are recognised and do not move a
// phone back to an older speed.
//
// Turnouts are named "P<plan>:<number>", the plan being a number given to
// each track plan as it opens (never reused); manual accessories are left
// out, and of several with one number the first (rows top to bottom) stands
// for all. Switching one is a click in operation mode (CTrackPlan::
// OperateCell): linked turnouts switch together, and the picture changes
// when the server reports it. Throwing or closing one that is there already
// sends its position (and its linked partner's) again.
//
// Documents closed while phones hold them are safe: every pointer is a
// QPointer and the phones are told (LocoGone).
class CDocumentLayout : public CThrottleLayout
{
    Q_OBJECT

public:
    // How many sent commands are remembered per locomotive, waiting for the
    // reports that confirm them.
    static constexpr size_t kMaxUnconfirmed = 64;

    CDocumentLayout(CDocManager &documents, IAppContext &context, CReplyDispatcher &dispatcher,
                    QObject *parent = nullptr);
    ~CDocumentLayout() override;

    QList<WiThrottle::RosterEntry> Roster() const override;
    int FindLoco(int address) const override;
    int FindLocoByName(const QString &name) const override;
    QString LocoName(int loco) const override;
    QStringList FunctionLabels(int loco) const override;
    LocoState State(int loco) const override;
    void SetSpeed(int loco, int speed) override;
    void EmergencyStop(int loco) override;
    void SetDirection(int loco, int direction) override;
    void PressFunction(int loco, int function, bool pressed) override;
    void ForceFunction(int loco, int function, bool on) override;
    void Acquired(int loco) override;
    QList<WiThrottle::TurnoutEntry> Turnouts() const override;
    std::optional<int> SwitchTurnout(const QString &id, WiThrottle::TurnoutCommand::Kind kind) override;
    int Power() const override { return m_power; }
    void SetPower(bool on) override;

    // The turnout list state of an accessory: turnouts and three-way
    // turnouts straight are closed, else thrown; signals at stop are
    // thrown, else closed; positions outside their range are unknown.
    static int TurnoutState(const CTrackElement &element);

private:
    struct Loco;
    class PlanWatch;

    void OnDocumentOpened(CDocument *document);
    void OnDocumentClosing(CDocument *document);
    void OnReport(const SrcpReport &report);
    static void SetMotion(Loco &loco, int direction, int step, int steps);
    void OnDriven(Loco &loco, const Srcp::DriveLoco &command);
    void ApplyReport(Loco &loco, const SrcpGLInfo &info);
    Loco *Find(int loco) const;
    void Drive(Loco &loco, int direction, int step, const std::array<bool, CLocoData::kFunctionCount> &f);

    // The plans' accessories, kept current as the plans change.
    struct Turnout
    {
        WiThrottle::TurnoutEntry entry;
        QPointer<CTrackDoc> plan;
        int column = 0;
        int row = 0;
    };
    void PostTurnoutRebuild();
    void RebuildTurnouts();
    void OnCellChanged(PlanWatch &watch, int column, int row);
    QString TurnoutId(int planSerial, int number) const;

    CDocManager &m_documents;
    IAppContext &m_context;
    std::map<int, std::unique_ptr<Loco>> m_locos; // by handle, opening order
    int m_nextLoco = 0;
    std::vector<std::unique_ptr<PlanWatch>> m_plans;
    int m_nextPlan = 0;
    QList<Turnout> m_turnouts;
    QHash<QString, qsizetype> m_turnoutIndex;
    bool m_rebuildPosted = false;
    int m_power = WiThrottle::PowerUnknown;
};
