#pragma once

#include "locomotive/CLocoState.h"
#include "throttleserver/CThrottleLayout.h"

#include <QHash>
#include <QPointer>
#include <map>
#include <memory>
#include <vector>

class CDocManager;
class CLocoDoc;
class CReplyDispatcher;
class CTrackDoc;
class CTrackElement;
class IAppContext;
struct SrcpReport;

// The layout as the open documents make it: the open locomotive documents
// are the roster, the turnouts, three-way turnouts and signals of the open
// track plans the turnout list, and power is what the server last reported.
//
// Phones drive through CLocoDoc::Drive, as the throttle windows do, with the
// locomotive's protocol, steps and function count, and see the document's
// CLocoState: one driving state shared by all phones, what was last
// commanded (by a phone or a window) or reported. Only the phones' own speed
// value is kept here, so that rounding between the phones' scale and the
// locomotive's steps moves no phone.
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

    void OnLocoOpened(CLocoDoc *document);
    void OnLocoClosing(CLocoDoc *document);
    void OnPlanOpened(CTrackDoc *document);
    void OnPlanClosing(CTrackDoc *document);
    void OnReport(const SrcpReport &report);
    // The state moved: the phones' speed follows unless it still means the
    // step.
    void OnStateChanged(Loco &loco);
    Loco *Find(int loco) const;
    void Drive(Loco &loco, int direction, int step, const CLocoState::Functions &functions);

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
