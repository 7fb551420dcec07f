/*
 * Turns the open locomotive and track plan documents into the roster and turnout list phones see,
 * and phone commands into calls on those documents. Locomotive commands look up their entry with
 * Find and go out through Drive; changes of the driving state come in through OnStateChanged and
 * are passed on as LocoChanged. A plan change either updates one turnout in OnCellChanged or marks
 * the list as stale. A stale list is rebuilt on a later pass of the event loop, or at once when
 * Turnouts or SwitchTurnout needs it. m_turnouts, m_turnoutIndex and the cells of each PlanWatch
 * hold matching positions, so RebuildTurnouts renews them together.
 */
#include "throttleserver/CDocumentLayout.h"

#include "docview/CDocManager.h"
#include "docview/CReplyDispatcher.h"
#include "docview/IAppContext.h"
#include "locodoc/CLocoDoc.h"
#include "plandoc/CTrackDoc.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "srcp/ISrcpSink.h"
#include "srcp/SrcpMessages.h"
#include "trackplan/ITrackPlanObserver.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;
using namespace WiThrottle;

struct CDocumentLayout::Loco
{
    int handle = 0;
    QPointer<CLocoDoc> doc;
    int phoneSpeed = 0; // kept while it still means the state's step, so a phone is not moved by rounding

    // Uses doc unchecked: go through Find first, or be sure the document is still open.
    const CLocoState &State() const { return doc->State(); }
};

// Watches one open plan for changes of its accessories.
class CDocumentLayout::PlanWatch : public ITrackPlanObserver
{
public:
    PlanWatch(CDocumentLayout &layout, CTrackDoc *doc, int serial)
        : m_layout(layout)
        , doc(doc)
        , serial(serial)
    {
        doc->Plan().AddObserver(this);
    }
    ~PlanWatch() override
    {
        // The pointer is null once the document is destroyed, and then there is no plan left to
        // leave. Otherwise the plan would go on calling a deleted observer.
        if (doc)
            doc->Plan().RemoveObserver(this);
    }
    // One cell can be updated in place. The hooks below may change which accessories exist, or
    // their numbers or names, so they ask for a rebuild.
    void CellChanged(int column, int row) override { m_layout.OnCellChanged(*this, column, row); }
    void PlanChanged() override { m_layout.PostTurnoutRebuild(); }
    void AddElementItem(const CTrackElement &) override { m_layout.PostTurnoutRebuild(); }
    void RemoveElementItem(const CTrackElement &) override { m_layout.PostTurnoutRebuild(); }
    void UpdateElementItem(const CTrackElement &) override { m_layout.PostTurnoutRebuild(); }

    CDocumentLayout &m_layout;
    QPointer<CTrackDoc> doc;
    int serial;
    QHash<qint64, qsizetype> cells; // row << 32 | column -> index in m_turnouts
};

namespace {

qint64 CellKey(int column, int row)
{
    // The cast to quint32 keeps a negative column from spreading its sign bits over the row.
    // Column 3, row 2 gives 2 * 4294967296 + 3 = 8589934595.
    return (qint64(row) << 32) | quint32(column);
}

QString PlanName(const CTrackDoc &doc)
{
    return doc.GetTitle();
}

} // namespace

CDocumentLayout::CDocumentLayout(CDocManager &documents, IAppContext &context, CReplyDispatcher &dispatcher,
                                 QObject *parent)
    : CThrottleLayout(parent)
    , m_documents(documents)
    , m_context(context)
{
    connect(&dispatcher, &CReplyDispatcher::ReportDispatched, this, &CDocumentLayout::OnReport);
    documents.FollowDocuments<CLocoDoc>(
        this, [this](CLocoDoc *loco) { OnLocoOpened(loco); },
        [this](CLocoDoc *loco) { OnLocoClosing(loco); });
    documents.FollowDocuments<CTrackDoc>(
        this, [this](CTrackDoc *plan) { OnPlanOpened(plan); },
        [this](CTrackDoc *plan) { OnPlanClosing(plan); });
}

// Defined here because Loco and PlanWatch are incomplete in the header, and unique_ptr needs the
// full types to delete them.
CDocumentLayout::~CDocumentLayout() = default;

void CDocumentLayout::OnLocoOpened(CLocoDoc *document)
{
    auto entry = std::make_unique<Loco>();
    // Counting starts at 1, which leaves 0 free to mean no locomotive.
    entry->handle = ++m_nextLoco;
    entry->doc = document;
    Loco *raw = entry.get();
    m_locos.emplace(raw->handle, std::move(entry));
    // The raw pointer stays good while the map grows, since the map owns the entry through a
    // unique_ptr. OnLocoClosing cuts this connection before it erases the entry.
    connect(&document->State(), &CLocoState::Changed, this, [this, raw] { OnStateChanged(*raw); });
    // A locomotive without a name of its own is listed under the document title, so a rename can
    // change what the roster and the phones show.
    connect(document, &CDocument::Renamed, this, [this, handle = raw->handle] {
        emit RosterChanged();
        emit LocoChanged(handle);
    });
    emit RosterChanged();
}

void CDocumentLayout::OnPlanOpened(CTrackDoc *document)
{
    m_plans.push_back(std::make_unique<PlanWatch>(*this, document, ++m_nextPlan));
    PostTurnoutRebuild();
}

void CDocumentLayout::OnLocoClosing(CLocoDoc *document)
{
    const auto it = std::find_if(m_locos.begin(), m_locos.end(),
                                 [document](const auto &entry) { return entry.second->doc == document; });
    if (it == m_locos.end())
        return;
    // Copied out because the iterator is dead after erase(). The signals come last, so a receiver
    // that asks for this handle already finds nothing.
    const int handle = it->first;
    document->disconnect(this);
    document->State().disconnect(this);
    m_locos.erase(it);
    emit LocoGone(handle);
    emit RosterChanged();
}

void CDocumentLayout::OnPlanClosing(CTrackDoc *document)
{
    const auto it = std::find_if(m_plans.begin(), m_plans.end(),
                                 [document](const auto &watch) { return watch->doc == document; });
    if (it == m_plans.end())
        return;
    m_plans.erase(it);
    // Ids of the closed plan must not switch anything from now on.
    RebuildTurnouts();
}

CDocumentLayout::Loco *CDocumentLayout::Find(int loco) const
{
    const auto it = m_locos.find(loco);
    // An entry whose document is gone counts as not found, so callers can use doc without a check
    // of their own.
    return it != m_locos.end() && it->second->doc ? it->second.get() : nullptr;
}

QList<RosterEntry> CDocumentLayout::Roster() const
{
    QList<RosterEntry> roster;
    for (const auto &[handle, loco] : m_locos) {
        if (loco->doc)
            roster.append({LocoName(handle), loco->doc->Data().m_nAddress});
    }
    return roster;
}

int CDocumentLayout::FindLoco(int address) const
{
    for (const auto &[handle, loco] : m_locos) {
        if (loco->doc && loco->doc->Data().m_nAddress == address)
            return handle;
    }
    return 0;
}

int CDocumentLayout::FindLocoByName(const QString &name) const
{
    // The phone knows the name as the roster showed it.
    const QString wanted = SafeField(name);
    for (const auto &[handle, loco] : m_locos) {
        if (loco->doc && SafeField(LocoName(handle)) == wanted)
            return handle;
    }
    return 0;
}

QString CDocumentLayout::LocoName(int loco) const
{
    const Loco *entry = Find(loco);
    if (!entry)
        return {};
    const QString &name = entry->doc->Data().m_strName;
    return name.isEmpty() ? entry->doc->GetTitle() : name;
}

QStringList CDocumentLayout::FunctionLabels(int loco) const
{
    QStringList labels;
    const Loco *entry = Find(loco);
    if (!entry)
        return labels;
    const CLocoData &data = entry->doc->Data();
    // Stops at the first number that is not usable. State walks the functions the same way, so
    // label n and state n belong to the same function.
    for (int n = 0; data.IsFunctionUsable(n); ++n) {
        const QString &name = data.m_strFunctionName[size_t(n)];
        labels.append(name.isEmpty() ? ResString(IdsThrottleUnnamedFunction).arg(n) : name);
    }
    return labels;
}

CThrottleLayout::LocoState CDocumentLayout::State(int loco) const
{
    LocoState state;
    const Loco *entry = Find(loco);
    // An unknown handle gets the default state: speed 0, direction 0, no steps and no functions.
    if (!entry)
        return state;
    const CLocoData &data = entry->doc->Data();
    state.speed = entry->State().EmergencyStopped() ? -1 : entry->phoneSpeed;
    state.direction = entry->State().Direction();
    state.steps = data.Scale();
    for (int n = 0; data.IsFunctionUsable(n); ++n)
        state.functions.append(entry->State().FunctionStates()[size_t(n)]);
    return state;
}

void CDocumentLayout::Drive(Loco &loco, int direction, int step, const CLocoState::Functions &functions)
{
    loco.doc->Drive(direction, step, functions);
}

void CDocumentLayout::SetSpeed(int handle, int speed)
{
    Loco *loco = Find(handle);
    if (!loco)
        return;
    const CLocoState &state = loco->State();
    const int step = StepFromPhone(speed, loco->doc->Data().Scale());
    // An unknown state or an emergency stop makes the command go out even if the step is the same,
    // because the step on record does not tell what the locomotive is doing.
    const bool changes = !state.Known() || state.EmergencyStopped() || step != state.Step();
    // Stored before driving, so that OnStateChanged finds a value that already means the new step
    // and keeps it. Stored afterwards, it could first be replaced by the rounded one.
    loco->phoneSpeed = speed;
    if (changes)
        Drive(*loco, state.Direction(), step, state.FunctionStates());
    else
        emit LocoChanged(handle);
}

void CDocumentLayout::EmergencyStop(int handle)
{
    if (Loco *loco = Find(handle))
        Drive(*loco, 2, 0, loco->State().FunctionStates());
}

void CDocumentLayout::SetDirection(int handle, int direction)
{
    Loco *loco = Find(handle);
    // While the state is unknown, the direction on record proves nothing, so the command is sent
    // even if it seems to match.
    if (!loco || (loco->State().Known() && direction == loco->State().Direction()))
        return;
    // As the window's direction button: the new direction at speed 0.
    loco->phoneSpeed = 0;
    Drive(*loco, direction, 0, loco->State().FunctionStates());
}

void CDocumentLayout::PressFunction(int handle, int function, bool pressed)
{
    Loco *loco = Find(handle);
    if (!loco || !loco->doc->Data().IsFunctionUsable(function))
        return;
    // A momentary function follows the button, on while pressed and off when let go. A latching
    // one toggles on the press and ignores the release: if it is on, press and release together
    // leave it off.
    const bool momentary = loco->doc->Data().m_bMomentary[size_t(function)] != 0;
    if (!momentary && !pressed)
        return;
    ForceFunction(handle, function, momentary ? pressed : !loco->State().FunctionStates()[size_t(function)]);
}

void CDocumentLayout::ForceFunction(int handle, int function, bool on)
{
    Loco *loco = Find(handle);
    if (!loco || !loco->doc->Data().IsFunctionUsable(function))
        return;
    const CLocoState &state = loco->State();
    // Works on a copy of the whole set, because Drive sends all functions together and the others
    // must keep their values.
    CLocoState::Functions functions = state.FunctionStates();
    if (functions[size_t(function)] == on)
        return;
    functions[size_t(function)] = on;
    // After an emergency stop the window, too, sends its direction at speed 0.
    Drive(*loco, state.Direction(), state.EmergencyStopped() ? 0 : state.Step(), functions);
}

void CDocumentLayout::Acquired(int handle)
{
    Loco *loco = Find(handle);
    // Asks the server only while nothing is known of the locomotive; a known state is shared, and
    // another phone taking it needs no query.
    if (loco && !loco->State().Known() && loco->doc->CanDrive())
        m_context.CommandSink().Send(Srcp::QueryLoco{loco->doc->Decoder()});
}

void CDocumentLayout::SetPower(bool on)
{
    m_context.CommandSink().Send(Srcp::SwitchPower{on});
}

void CDocumentLayout::OnStateChanged(Loco &loco)
{
    const CLocoState &state = loco.State();
    const int steps = loco.doc->Data().Scale();
    if (state.EmergencyStopped())
        loco.phoneSpeed = 0;
    else if (StepFromPhone(loco.phoneSpeed, steps) != state.Step())
        loco.phoneSpeed = PhoneFromStep(state.Step(), steps);
    // Sent even if the speed stayed the same, since the direction or a function may have changed.
    emit LocoChanged(loco.handle);
}

void CDocumentLayout::OnReport(const SrcpReport &report)
{
    // Every report, changed or not: a phone that guessed wrong is put right.
    if (report.kind == SrcpKind::PowerState) {
        m_power = report.PowerOn() ? PowerOn : PowerOff;
        emit PowerChanged(m_power);
    }
}

int CDocumentLayout::TurnoutState(const CTrackElement &element)
{
    // The kind decides which class the element is cast to, so a new kind needs a case with its
    // matching type. The same number can mean different things: position 2 is closed for a signal
    // but thrown for a three-way turnout.
    switch (element.GetKind()) {
    case KindTurnout: {
        const int position = static_cast<const CTrackTwoWayAccessory &>(element).Switch;
        return position == 1 ? TurnoutClosed : position == 0 ? TurnoutThrown : TurnoutUnknown;
    }
    case KindSignal: {
        const int position = static_cast<const CTrackTwoWayAccessory &>(element).Switch;
        return position == 0                    ? TurnoutThrown
               : position == 1 || position == 2 ? TurnoutClosed
                                                : TurnoutUnknown;
    }
    case Kind3WayTurnout: {
        const int position = static_cast<const CTrack3WayTurnout &>(element).Switch;
        return position == 0                    ? TurnoutClosed
               : position == 1 || position == 2 ? TurnoutThrown
                                                : TurnoutUnknown;
    }
    default:
        return TurnoutUnknown;
    }
}

QString CDocumentLayout::TurnoutId(int planSerial, int number) const
{
    // Plan 2 with number 15 gives "P2:15". The plan part keeps equal numbers in two plans apart.
    return u"P"_s + QString::number(planSerial) + u':' + QString::number(number);
}

QList<TurnoutEntry> CDocumentLayout::Turnouts() const
{
    if (m_rebuildPosted)
        const_cast<CDocumentLayout *>(this)->RebuildTurnouts();
    QList<TurnoutEntry> entries;
    entries.reserve(m_turnouts.size());
    for (const Turnout &turnout : m_turnouts)
        entries.append(turnout.entry);
    return entries;
}

void CDocumentLayout::PostTurnoutRebuild()
{
    // Sets the flag and looks at its old value in one go, so a burst of plan changes ends in a
    // single queued rebuild.
    if (std::exchange(m_rebuildPosted, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Turnouts, SwitchTurnout or a closing plan may have rebuilt the list in the meantime;
            // then nothing is left to do.
            if (m_rebuildPosted)
                RebuildTurnouts();
        },
        Qt::QueuedConnection);
}

void CDocumentLayout::RebuildTurnouts()
{
    // Cleared before the work, so a change reported from a signal handler below posts a new
    // rebuild and is not lost.
    m_rebuildPosted = false;
    QList<Turnout> turnouts;
    QHash<QString, qsizetype> index;
    for (const std::unique_ptr<PlanWatch> &watch : m_plans) {
        watch->cells.clear();
        if (!watch->doc)
            continue;
        const CTrackPlan &plan = watch->doc->Plan();
        for (const CTrackElement *element : plan.Accessories()) {
            const int number = element->DecoderNumber(0);
            if (number < 0)
                continue; // manual: a phone cannot switch it
            const QString id = TurnoutId(watch->serial, number);
            // A later accessory with the same number gets no place in cells either, so its changes
            // are ignored and the first one alone sets the state shown.
            if (index.contains(id))
                continue;
            const int kindName = element->GetKind() == KindSignal        ? IdsPhoneSignalName
                                 : element->GetKind() == Kind3WayTurnout ? IdsPhone3WayName
                                                                         : IdsPhoneTurnoutName;
            Turnout turnout{{id, ResString(kindName).arg(PlanName(*watch->doc), QString::number(number)),
                             TurnoutState(*element)},
                            watch->doc,
                            element->GetColumn(),
                            element->GetRow()};
            // The size before append() is the position the new entry will have; both inserts must
            // therefore stay above it.
            index.insert(id, turnouts.size());
            watch->cells.insert(CellKey(turnout.column, turnout.row), turnouts.size());
            turnouts.append(turnout);
        }
    }
    // States are left out of the comparison on purpose: a moved turnout is then reported singly
    // and does not make phones reload the list.
    const auto sameList = [](const QList<Turnout> &a, const QList<Turnout> &b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a[i].entry.id != b[i].entry.id || a[i].entry.name != b[i].entry.name)
                return false;
        }
        return true;
    };
    // The members are replaced before any signal goes out, so receivers already see the new list.
    const QList<Turnout> old = std::exchange(m_turnouts, turnouts);
    m_turnoutIndex = index;
    if (!sameList(old, m_turnouts)) {
        emit TurnoutsChanged();
        return;
    }
    // Here both lists have the same ids in the same order, so position i names the same turnout in
    // each.
    for (qsizetype i = 0; i < m_turnouts.size(); ++i) {
        if (m_turnouts[i].entry.state != old[i].entry.state)
            emit TurnoutChanged(m_turnouts[i].entry.id, m_turnouts[i].entry.state);
    }
}

void CDocumentLayout::OnCellChanged(PlanWatch &watch, int column, int row)
{
    // With a rebuild pending, the positions in cells may no longer fit the plan, and the rebuild
    // reads every state anyway.
    if (m_rebuildPosted || !watch.doc)
        return;
    const auto it = watch.cells.constFind(CellKey(column, row));
    if (it == watch.cells.constEnd())
        return;
    Turnout &turnout = m_turnouts[*it];
    const CTrackElement *element = watch.doc->Plan().ElementAt(column, row);
    if (!element)
        return;
    const int state = TurnoutState(*element);
    if (state == turnout.entry.state)
        return;
    turnout.entry.state = state;
    emit TurnoutChanged(turnout.entry.id, state);
}

std::optional<int> CDocumentLayout::SwitchTurnout(const QString &id, TurnoutCommand::Kind kind)
{
    // The id must be looked up in a current list; a stale one could lead to a cell that now holds
    // something else.
    if (m_rebuildPosted)
        RebuildTurnouts();
    const auto it = m_turnoutIndex.constFind(id);
    if (it == m_turnoutIndex.constEnd())
        return std::nullopt;
    const Turnout &turnout = m_turnouts[*it];
    if (!turnout.plan)
        return std::nullopt;
    const int state = turnout.entry.state;
    CTrackPlan &plan = turnout.plan->Plan();
    // Already in the wanted position: the position is sent again instead of clicking the cell. The
    // opposite position, an unknown state and any other kind go on to OperateCell.
    if ((kind == TurnoutCommand::Throw && state == TurnoutThrown) ||
        (kind == TurnoutCommand::Close && state == TurnoutClosed)) {
        CTrackElement *element = plan.ElementAt(turnout.column, turnout.row);
        if (!element)
            return std::nullopt;
        const auto link = std::find_if(plan.Links().begin(), plan.Links().end(),
                                       [element](const CTurnoutLink &l) { return l.Refers(element); });
        // Linked turnouts belong together, so both ends are sent again, whichever of the two the
        // phone named.
        if (link != plan.Links().end()) {
            link->First->ReSendPosition(plan.Sink());
            link->Second->ReSendPosition(plan.Sink());
        } else {
            element->ReSendPosition(plan.Sink());
        }
        return state;
    }
    // The returned state is the one from before the click; the new one reaches phones as
    // TurnoutChanged once the plan shows it.
    plan.OperateCell(turnout.column, turnout.row);
    return state;
}
