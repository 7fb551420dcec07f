/*
 * Gives track tiles their connections, stored fields and switching behaviour. Two tables pair the
 * accessories' field names with members and drive reading, writing and field access. Switching
 * goes by way of the server: SwitchNext sends the commands for the position after Switch but
 * leaves Switch alone, and OnSwitchInfo sets it when the report comes back. Feedback contacts,
 * re-sending and the start-up position all reuse SwitchNext, the last two by setting Switch one
 * lower first.
 */
#include "trackplan/CTrackElement.h"

#include "fileio/CArchive.h"
#include "srcp/ISrcpSink.h"

#include <array>

namespace {

// Per kind 0..7: the connection mask in each of its directions.
constexpr std::array<int, 8> kEdges[] = {
    {},           {12, 3},        {6, 5, 9, 10},   {13, 11, 14, 7, 14, 7, 13, 11}, {15, 15, 15, 15},
    {8, 2, 4, 1}, {12, 12, 3, 3}, {11, 14, 7, 13},
};

void SendSetGA(ISrcpSink *sink, int decoderType, int address, int port)
{
    if (sink)
        sink->Send(Srcp::SwitchAccessory{decoderType, address, port});
}

// Stored fields after Direction, in file and XML order: a plain setting or
// one the plan files the accessory under.
template <typename T> struct FieldDef
{
    const char *Name;
    int T::*Member = nullptr;
    // Each table entry sets either Member or Key. Keys have their own pointer type so that
    // assigning one goes through CAccessoryKey and counts up Generation().
    CAccessoryKey T::*Key = nullptr;
};

using TwoWay = CTrackTwoWayAccessory;
// Entry i is field i + 1, because field 0 is Direction. Moving an entry changes both the file
// record and the cell words.
constexpr FieldDef<TwoWay> kTwoWayFields[] = {
    {"Switch", &TwoWay::Switch},           {"Number", nullptr, &TwoWay::Number},
    {"XChange", &TwoWay::XChange},         {"Default", &TwoWay::Default},
    {"Manual", &TwoWay::Manual},           {"NumberFB", nullptr, &TwoWay::NumberFB},
    {"DecoderType", &TwoWay::DecoderType},
};

using ThreeWay = CTrack3WayTurnout;
constexpr FieldDef<ThreeWay> k3WayFields[] = {
    {"Switch", &ThreeWay::Switch},
    {"Number1", nullptr, &ThreeWay::Number1},
    {"Number2", nullptr, &ThreeWay::Number2},
    {"XChange1", &ThreeWay::XChange1},
    {"XChange2", &ThreeWay::XChange2},
    {"Default", &ThreeWay::Default},
    {"Manual", &ThreeWay::Manual},
    {"NumberFB", nullptr, &ThreeWay::NumberFB},
    {"DecoderType1", &ThreeWay::DecoderType1},
    {"DecoderType2", &ThreeWay::DecoderType2},
};

// Records of version 1 end after Manual.
constexpr int kTwoWayVersion1Fields = 6;
// Direction counts as one: with the seven entries Switch to Manual that makes 8.
constexpr int k3WayVersion1Fields = 8;

template <typename T, size_t N> const FieldDef<T> *FieldAt(const FieldDef<T> (&table)[N], int index)
{
    return index >= 1 && size_t(index) <= N ? &table[size_t(index) - 1] : nullptr;
}

template <typename T, size_t N> const char *FieldNameIn(const FieldDef<T> (&table)[N], const T &e, int index)
{
    const auto *f = FieldAt(table, index);
    // The qualified call skips virtual dispatch; a plain e.FieldName(index) would come back here
    // without end.
    return f ? f->Name : e.CTrackElement::FieldName(index);
}

template <typename T, size_t N> int FieldValueIn(const FieldDef<T> (&table)[N], const T &e, int index)
{
    const auto *f = FieldAt(table, index);
    if (!f)
        return e.CTrackElement::FieldValue(index);
    return f->Key ? int(e.*(f->Key)) : e.*(f->Member);
}

template <typename T, size_t N>
void SetFieldValueIn(const FieldDef<T> (&table)[N], T &e, int index, int value)
{
    const auto *f = FieldAt(table, index);
    if (!f)
        e.CTrackElement::SetFieldValue(index, value);
    else if (f->Key)
        e.*(f->Key) = value;
    else
        e.*(f->Member) = value;
}

// Reads Direction, then the fields of the table: in a record of version 1
// or below only the first `version1Fields` (Direction included).
template <typename T, size_t N>
void ReadRecordIn(const FieldDef<T> (&table)[N], T &e, CArchiveReader &archive, int version,
                  size_t version1Fields)
{
    e.CTrackElement::ReadRecord(archive, version);
    // Direction has been read above, hence the - 1: a version 1 turnout has 6 - 1 = 5 entries,
    // Switch to Manual. What follows them is NumberFB and the decoder types, so the default of 2
    // reaches only the decoder types.
    const size_t present = version <= 1 ? version1Fields - 1 : N;
    for (size_t i = 0; i < N; ++i) {
        const FieldDef<T> &f = table[i];
        const bool contact = f.Key == &T::NumberFB;
        int value = contact ? -1 : 2; // absent: no contact, protocol chosen by the server
        if (i < present) {
            const uint16_t word = archive.ReadU16();
            value = contact && word == 0xFFFF ? -1 : int(word);
        }
        if (f.Key)
            (e.*(f.Key)).Load(value);
        else
            e.*(f.Member) = value;
    }
}

template <typename T> bool AccessoryFeedback(T &e, int contact, bool active, ISrcpSink *sink)
{
    // Without the -1 test, a report for contact -1 would set off accessories that have no contact.
    if (!active || e.NumberFB == -1 || contact != e.NumberFB)
        return false;
    e.SwitchNext(sink);
    return true;
}

template <typename T> void ReSend(T &e, ISrcpSink *sink)
{
    // SwitchNext sends the position after Switch, so Switch goes one lower for the call. At 1 it
    // becomes 0 and 1 is sent; at 0 it becomes -1, from which both versions of SwitchNext go to 0.
    --e.Switch;
    e.SwitchNext(sink);
    ++e.Switch;
}

template <typename T> void StartupPosition(T &e, int positions, ISrcpSink *sink)
{
    // With 2 positions, Default 0 or 1 is sent and stored, and 3 re-sends. For Default 1, Switch
    // is 0 during the call, so 1 goes out. Switch takes the Default even when Manual holds the
    // command back.
    if (e.Default >= 0 && e.Default < positions) {
        e.Switch = e.Default - 1;
        e.SwitchNext(sink);
        e.Switch = e.Default;
    } else if (e.Default == positions + 1) {
        ReSend(e, sink);
    }
}

} // namespace

int TrackConnections(int kind, int direction)
{
    // TrackDirectionCount is 0 for unknown kinds, so neither index below can leave the table as
    // long as each row holds that many masks. A straight has 12 (left 4 + right 8) in direction 0
    // and 3 (top 1 + bottom 2) in direction 1.
    const bool inRange = direction >= 0 && direction < TrackDirectionCount(kind);
    return inRange ? kEdges[size_t(kind)][size_t(direction)] : 0;
}

bool CTrackElement::IsAccessory() const
{
    const int kind = GetKind();
    return kind == KindTurnout || kind == Kind3WayTurnout || kind == KindSignal;
}

void CTrackElement::SetDirection(int direction)
{
    const int count = DirectionCount();
    // The second % is for negative values: with 4 directions, -1 % 4 is -1, and adding 4 gives 3.
    // A count of 0 must not reach the division.
    m_direction = count > 0 ? uint16_t(((direction % count) + count) % count) : 0;
}

bool CTrackElement::Rotate()
{
    SetDirection(m_direction + 1);
    return true;
}

void CTrackElement::SetOccupied(bool on)
{
    m_state = on ? (m_state | StateOccupied) : (m_state & ~StateOccupied);
}

void CTrackElement::SetMarked(bool on)
{
    m_state = on ? (m_state | StateMarked) : (m_state & ~StateMarked);
}

void CTrackElement::CycleState()
{
    // Steps through the combinations of both bits: none, occupied, marked, both, then none again.
    m_state = (m_state + 1) % 4;
}

void CTrackElement::SetPosition(int column, int row)
{
    m_column = column;
    m_row = row;
}

bool CTrackElement::SwitchNext(ISrcpSink *)
{
    return false;
}

bool CTrackElement::OnSwitchInfo(int, int, int, ISrcpSink *)
{
    return false;
}

bool CTrackElement::OnFeedback(int, bool, ISrcpSink *)
{
    return false;
}

bool CTrackElement::GetDecoderNumber(int, int &) const
{
    return false;
}

int CTrackElement::DecoderNumber(int index) const
{
    int address = -1;
    GetDecoderNumber(index, address);
    return address;
}

void CTrackElement::ApplyStartupPosition(ISrcpSink *) {}

void CTrackElement::ReSendPosition(ISrcpSink *) {}

const char *CTrackElement::FieldName(int index) const
{
    return index == 0 ? kDirectionField : "";
}

int CTrackElement::FieldValue(int index) const
{
    return index == 0 ? m_direction : 0;
}

void CTrackElement::SetFieldValue(int index, int value)
{
    if (index == 0)
        SetDirection(value);
}

QList<CTrackElement::Field> CTrackElement::Fields() const
{
    QList<Field> fields;
    for (int i = 0; i < FieldCount(); ++i)
        fields.append({FieldName(i), FieldValue(i)});
    return fields;
}

void CTrackElement::ReadRecord(CArchiveReader &archive, int)
{
    SetDirection(archive.ReadU16());
}

void CTrackElement::WriteRecord(CArchiveWriter &archive) const
{
    // FieldCount and FieldValue are virtual, so this one loop serves every kind; a NumberFB of -1
    // goes out as 0xFFFF.
    for (int i = 0; i < FieldCount(); ++i)
        archive.WriteU16(uint16_t(FieldValue(i)));
}

// --- turnout and signal ----------------------------------------------------

bool CTrackTwoWayAccessory::SwitchNext(ISrcpSink *sink)
{
    if (Manual)
        return true;
    // Two calls before the report arrives send the same command twice, as Switch has not moved
    // yet. Position 0 leads to 1, any other value to 0. With XChange 1, position 1 goes out as
    // port 1 ^ 1 = 0.
    const int next = Switch == 0 ? 1 : 0;
    SendSetGA(sink, DecoderType, Number, next ^ XChange);
    return true;
}

bool CTrackTwoWayAccessory::OnSwitchInfo(int address, int port, int value, ISrcpSink *)
{
    if (value == 0 || address != Number)
        return false;
    // XOR undoes itself: port 0 with XChange 1 is position 1 again.
    const int position = port ^ XChange;
    if (position == Switch)
        return false;
    Switch = position;
    return true;
}

bool CTrackTwoWayAccessory::OnFeedback(int contact, bool active, ISrcpSink *sink)
{
    return AccessoryFeedback(*this, contact, active, sink);
}

bool CTrackTwoWayAccessory::GetDecoderNumber(int index, int &address) const
{
    address = !Manual && index == 0 ? Number : -1;
    return false;
}

void CTrackTwoWayAccessory::ApplyStartupPosition(ISrcpSink *sink)
{
    StartupPosition(*this, 2, sink);
}

void CTrackTwoWayAccessory::ReSendPosition(ISrcpSink *sink)
{
    ReSend(*this, sink);
}

int CTrackTwoWayAccessory::FieldCount() const
{
    return 1 + int(std::size(kTwoWayFields));
}

const char *CTrackTwoWayAccessory::FieldName(int index) const
{
    return FieldNameIn(kTwoWayFields, *this, index);
}

int CTrackTwoWayAccessory::FieldValue(int index) const
{
    return FieldValueIn(kTwoWayFields, *this, index);
}

void CTrackTwoWayAccessory::SetFieldValue(int index, int value)
{
    SetFieldValueIn(kTwoWayFields, *this, index, value);
}

void CTrackTwoWayAccessory::ReadRecord(CArchiveReader &archive, int version)
{
    ReadRecordIn(kTwoWayFields, *this, archive, version, kTwoWayVersion1Fields);
}

// --- three-way turnout -------------------------------------------------------

bool CTrack3WayTurnout::SwitchNext(ISrcpSink *sink)
{
    if (Manual)
        return true;
    const int next = Switch + 1 > 2 ? 0 : Switch + 1;
    // Both decoders are set at each step, so the branch left behind goes straight. Position 1
    // gives DecoderPort 0 for the first and 1 for the second, position 2 the reverse, position 0
    // gives 1 for both.
    SendSetGA(sink, DecoderType1, Number1, DecoderPort(next, 0) ^ XChange1);
    SendSetGA(sink, DecoderType2, Number2, DecoderPort(next, 1) ^ XChange2);
    return true;
}

bool CTrack3WayTurnout::OnSwitchInfo(int address, int port, int value, ISrcpSink *sink)
{
    if (SettingsOpen || value == 0)
        return false;
    // A hand-operated turnout follows the report but never sends.
    ISrcpSink *out = Manual ? nullptr : sink;
    bool result = false;
    if (address == Number1) {
        // A port equal to XChange1 is DecoderPort 0 after the XOR, so decoder 1 has set its
        // branch. The other decoder is then sent to straight, as no position has both branches
        // set.
        if (port == XChange1) {
            Switch = 1;
            SendSetGA(out, DecoderType2, Number2, 1 ^ XChange2);
        } else if (Switch == 1) {
            // Only position 1 is given up here. In position 2 decoder 1 reports straight as well,
            // and that must not clear it.
            Switch = 0;
        }
        result = true;
    }
    // Stepping from 0 to 1 without exchange, Number1 reports port 0 and Switch becomes 1. Number2
    // then reports port 1, which is not its branch, and Switch is not 2, so 1 stays.
    if (address == Number2) {
        if (port == XChange2) {
            Switch = 2;
            SendSetGA(out, DecoderType1, Number1, 1 ^ XChange1);
        } else if (Switch == 2) {
            Switch = 0;
        }
        result = true;
    }
    return result;
}

bool CTrack3WayTurnout::OnFeedback(int contact, bool active, ISrcpSink *sink)
{
    return AccessoryFeedback(*this, contact, active, sink);
}

bool CTrack3WayTurnout::GetDecoderNumber(int index, int &address) const
{
    if (Manual)
        address = -1;
    else if (index == 0)
        address = Number1;
    else if (index == 1)
        address = Number2;
    return false;
}

void CTrack3WayTurnout::ApplyStartupPosition(ISrcpSink *sink)
{
    StartupPosition(*this, 3, sink);
}

void CTrack3WayTurnout::ReSendPosition(ISrcpSink *sink)
{
    ReSend(*this, sink);
}

int CTrack3WayTurnout::FieldCount() const
{
    return 1 + int(std::size(k3WayFields));
}

const char *CTrack3WayTurnout::FieldName(int index) const
{
    return FieldNameIn(k3WayFields, *this, index);
}

int CTrack3WayTurnout::FieldValue(int index) const
{
    return FieldValueIn(k3WayFields, *this, index);
}

void CTrack3WayTurnout::SetFieldValue(int index, int value)
{
    SetFieldValueIn(k3WayFields, *this, index, value);
}

void CTrack3WayTurnout::ReadRecord(CArchiveReader &archive, int version)
{
    ReadRecordIn(k3WayFields, *this, archive, version, k3WayVersion1Fields);
}

std::unique_ptr<CTrackElement> CreateTrackElement(int kind)
{
    switch (kind) {
    case KindStraight:
        return std::make_unique<CTrackStraight>();
    case KindCurve:
        return std::make_unique<CTrackCurve>();
    case KindTurnout:
        return std::make_unique<CTrackTurnout>();
    case Kind3WayTurnout:
        return std::make_unique<CTrack3WayTurnout>();
    case KindEnd:
        return std::make_unique<CTrackEnd>();
    case KindSignal:
        return std::make_unique<CTrackSignal>();
    case KindCrossing:
        return std::make_unique<CTrackCrossing>();
    default:
        // Unknown kinds get an element too, so callers such as CellWords::Make can use the result
        // without a null test.
        return std::make_unique<CTrackElement>();
    }
}
