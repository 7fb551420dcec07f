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
    bool known = false; // commanded or reported at least once
    int step = 0;
    int phoneSpeed = 0; // kept while it still means `step`, so a phone is not moved by rounding
    int direction = 0;
    bool emergency = false;
    std::array<bool, CLocoData::kFunctionCount> functions{};
    std::deque<Srcp::DriveLoco> unconfirmed;
    std::optional<Srcp::DriveLoco> confirmed; // the last command a report confirmed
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
        if (doc)
            doc->Plan().RemoveObserver(this);
    }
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
    connect(&documents, &CDocManager::DocumentOpened, this, &CDocumentLayout::OnDocumentOpened);
    connect(&documents, &CDocManager::DocumentClosing, this, &CDocumentLayout::OnDocumentClosing);
    connect(&dispatcher, &CReplyDispatcher::ReportDispatched, this, &CDocumentLayout::OnReport);
    for (CDocument *document : documents.Documents())
        OnDocumentOpened(document);
}

CDocumentLayout::~CDocumentLayout() = default;

void CDocumentLayout::OnDocumentOpened(CDocument *document)
{
    if (auto *loco = qobject_cast<CLocoDoc *>(document)) {
        auto entry = std::make_unique<Loco>();
        entry->handle = ++m_nextLoco;
        entry->doc = loco;
        Loco *raw = entry.get();
        m_locos.emplace(raw->handle, std::move(entry));
        connect(loco, &CLocoDoc::Driven, this,
                [this, raw](const Srcp::DriveLoco &command) { OnDriven(*raw, command); });
        connect(loco, &CDocument::Renamed, this, [this, handle = raw->handle] {
            emit RosterChanged();
            emit LocoChanged(handle);
        });
        emit RosterChanged();
    } else if (auto *plan = qobject_cast<CTrackDoc *>(document)) {
        m_plans.push_back(std::make_unique<PlanWatch>(*this, plan, ++m_nextPlan));
        PostTurnoutRebuild();
    }
}

void CDocumentLayout::OnDocumentClosing(CDocument *document)
{
    for (auto it = m_locos.begin(); it != m_locos.end(); ++it) {
        if (it->second->doc == document) {
            const int handle = it->first;
            document->disconnect(this);
            m_locos.erase(it);
            emit LocoGone(handle);
            emit RosterChanged();
            return;
        }
    }
    for (auto it = m_plans.begin(); it != m_plans.end(); ++it) {
        if ((*it)->doc == document) {
            m_plans.erase(it);
            // Ids of the closed plan must not switch anything from now on.
            RebuildTurnouts();
            return;
        }
    }
}

CDocumentLayout::Loco *CDocumentLayout::Find(int loco) const
{
    const auto it = m_locos.find(loco);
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
    if (!entry)
        return state;
    const CLocoData &data = entry->doc->Data();
    state.speed = entry->emergency ? -1 : entry->phoneSpeed;
    state.direction = entry->direction;
    state.steps = data.Scale();
    for (int n = 0; data.IsFunctionUsable(n); ++n)
        state.functions.append(entry->functions[size_t(n)]);
    return state;
}

void CDocumentLayout::Drive(Loco &loco, int direction, int step,
                            const std::array<bool, CLocoData::kFunctionCount> &functions)
{
    loco.doc->Drive(direction, step, functions); // comes back through OnDriven
}

void CDocumentLayout::SetSpeed(int handle, int speed)
{
    Loco *loco = Find(handle);
    if (!loco)
        return;
    const int step = StepFromPhone(speed, loco->doc->Data().Scale());
    const bool changes = !loco->known || loco->emergency || step != loco->step;
    loco->phoneSpeed = speed;
    if (changes)
        Drive(*loco, loco->direction, step, loco->functions);
    else
        emit LocoChanged(handle);
}

void CDocumentLayout::EmergencyStop(int handle)
{
    if (Loco *loco = Find(handle))
        Drive(*loco, 2, 0, loco->functions);
}

void CDocumentLayout::SetDirection(int handle, int direction)
{
    Loco *loco = Find(handle);
    if (!loco || (loco->known && direction == loco->direction))
        return;
    // As the window's direction button: the new direction at speed 0.
    loco->phoneSpeed = 0;
    Drive(*loco, direction, 0, loco->functions);
}

void CDocumentLayout::PressFunction(int handle, int function, bool pressed)
{
    Loco *loco = Find(handle);
    if (!loco || !loco->doc->Data().IsFunctionUsable(function))
        return;
    const bool momentary = loco->doc->Data().m_bMomentary[size_t(function)] != 0;
    if (!momentary && !pressed)
        return;
    ForceFunction(handle, function, momentary ? pressed : !loco->functions[size_t(function)]);
}

void CDocumentLayout::ForceFunction(int handle, int function, bool on)
{
    Loco *loco = Find(handle);
    if (!loco || !loco->doc->Data().IsFunctionUsable(function) || loco->functions[size_t(function)] == on)
        return;
    std::array<bool, CLocoData::kFunctionCount> functions = loco->functions;
    functions[size_t(function)] = on;
    // After an emergency stop the window, too, sends its direction at speed 0.
    Drive(*loco, loco->direction, loco->emergency ? 0 : loco->step, functions);
}

void CDocumentLayout::Acquired(int handle)
{
    Loco *loco = Find(handle);
    if (loco && !loco->known && loco->doc->CanDrive())
        m_context.CommandSink().Send(Srcp::QueryLoco{loco->doc->Decoder()});
}

void CDocumentLayout::SetPower(bool on)
{
    m_context.CommandSink().Send(Srcp::SwitchPower{on});
}

// Direction 2 is an emergency stop, which keeps the direction. The phone's
// speed is kept while it still means the step, so rounding moves no phone.
void CDocumentLayout::SetMotion(Loco &loco, int direction, int step, int steps)
{
    loco.known = true;
    loco.emergency = direction == 2;
    if (loco.emergency) {
        loco.step = 0;
        loco.phoneSpeed = 0;
        return;
    }
    loco.direction = direction;
    loco.step = step;
    if (StepFromPhone(loco.phoneSpeed, steps) != step)
        loco.phoneSpeed = PhoneFromStep(step, steps);
}

void CDocumentLayout::OnDriven(Loco &loco, const Srcp::DriveLoco &command)
{
    SetMotion(loco, command.direction, command.speed, command.loco.steps);
    loco.functions[0] = command.f0 != 0;
    for (size_t k = 0; k < command.functions.size(); ++k)
        loco.functions[k + 1] = command.functions[k] != 0;
    loco.unconfirmed.push_back(command);
    if (loco.unconfirmed.size() > kMaxUnconfirmed)
        loco.unconfirmed.pop_front();
    emit LocoChanged(loco.handle);
}

void CDocumentLayout::OnReport(const SrcpReport &report)
{
    if (report.kind == SrcpKind::PowerState) {
        // Every report, changed or not: a phone that guessed wrong is put right.
        m_power = report.PowerOn() ? PowerOn : PowerOff;
        emit PowerChanged(m_power);
        return;
    }
    if (report.kind != SrcpKind::LocoState)
        return;
    // The window takes every report for its address; so does its phone.
    std::vector<int> handles;
    for (const auto &[handle, loco] : m_locos) {
        if (loco->doc && loco->doc->Data().m_nAddress == report.loco.address)
            handles.push_back(handle);
    }
    for (int handle : handles) {
        if (Loco *loco = Find(handle))
            ApplyReport(*loco, report.loco);
    }
}

void CDocumentLayout::ApplyReport(Loco &loco, const SrcpGLInfo &info)
{
    const auto confirms = [&info](const Srcp::DriveLoco &sent) {
        if (sent.direction != info.direction || sent.speed != info.speed || sent.f0 != (info.f0 != 0 ? 1 : 0))
            return false;
        for (int k = 0; k < qMin(info.count, 8); ++k) {
            if (sent.functions[size_t(k)] != (info.functions[size_t(k)] != 0 ? 1 : 0))
                return false;
        }
        return true;
    };
    for (size_t i = 0; i < loco.unconfirmed.size(); ++i) {
        if (confirms(loco.unconfirmed[i])) {
            // Says what was sent: what was sent after it still stands.
            loco.confirmed = loco.unconfirmed[i];
            loco.unconfirmed.erase(loco.unconfirmed.begin(), loco.unconfirmed.begin() + qsizetype(i) + 1);
            return;
        }
    }
    // A server that reports a command twice (on two ports, say).
    if (!loco.unconfirmed.empty() && loco.confirmed && confirms(*loco.confirmed))
        return;
    loco.unconfirmed.clear();
    loco.confirmed.reset();
    const CLocoData &data = loco.doc->Data();
    const int step =
        int(std::clamp<qint64>(data.StepFromReport(info.speed, info.vmax), 0, qMax(0, data.Scale())));
    SetMotion(loco, info.direction == 2 ? 2 : info.direction != 0 ? 1 : 0, step, data.Scale());
    loco.functions[0] = info.f0 != 0;
    for (int k = 1; k <= qMin(info.count, 8); ++k)
        loco.functions[size_t(k)] = info.functions[size_t(k - 1)] != 0;
    emit LocoChanged(loco.handle);
}

int CDocumentLayout::TurnoutState(const CTrackElement &element)
{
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
    if (std::exchange(m_rebuildPosted, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_rebuildPosted)
                RebuildTurnouts();
        },
        Qt::QueuedConnection);
}

void CDocumentLayout::RebuildTurnouts()
{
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
            index.insert(id, turnouts.size());
            watch->cells.insert(CellKey(turnout.column, turnout.row), turnouts.size());
            turnouts.append(turnout);
        }
    }
    const auto sameList = [](const QList<Turnout> &a, const QList<Turnout> &b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a[i].entry.id != b[i].entry.id || a[i].entry.name != b[i].entry.name)
                return false;
        }
        return true;
    };
    const QList<Turnout> old = std::exchange(m_turnouts, turnouts);
    m_turnoutIndex = index;
    if (!sameList(old, m_turnouts)) {
        emit TurnoutsChanged();
        return;
    }
    for (qsizetype i = 0; i < m_turnouts.size(); ++i) {
        if (m_turnouts[i].entry.state != old[i].entry.state)
            emit TurnoutChanged(m_turnouts[i].entry.id, m_turnouts[i].entry.state);
    }
}

void CDocumentLayout::OnCellChanged(PlanWatch &watch, int column, int row)
{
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
    if ((kind == TurnoutCommand::Throw && state == TurnoutThrown) ||
        (kind == TurnoutCommand::Close && state == TurnoutClosed)) {
        CTrackElement *element = plan.ElementAt(turnout.column, turnout.row);
        if (!element)
            return std::nullopt;
        const auto link = std::find_if(plan.Links().begin(), plan.Links().end(),
                                       [element](const CTurnoutLink &l) { return l.Refers(element); });
        if (link != plan.Links().end()) {
            link->First->ReSendPosition(plan.Sink());
            link->Second->ReSendPosition(plan.Sink());
        } else {
            element->ReSendPosition(plan.Sink());
        }
        return state;
    }
    plan.OperateCell(turnout.column, turnout.row);
    return state;
}
