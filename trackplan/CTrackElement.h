#pragma once

#include "trackplan/CElementPool.h"

#include <QList>
#include <QPoint>
#include <atomic>
#include <cstdint>
#include <memory>

class CArchiveReader;
class CArchiveWriter;
class ISrcpSink;

// Element kinds: the file's kind word, the XML "Type" attribute and the
// track editor's tile kind.
enum TrackKind : int
{
    KindEmpty = 0,
    KindStraight = 1,
    KindCurve = 2,
    KindTurnout = 3,
    Kind3WayTurnout = 4,
    KindEnd = 5,
    KindSignal = 6,
    KindCrossing = 7,
    // The highest kind; a new kind takes the next value and becomes it.
    KindLast = KindCrossing,
};

// Edge bits of GetConnections.
enum TrackEdge : int
{
    EdgeTop = 1,
    EdgeBottom = 2,
    EdgeLeft = 4,
    EdgeRight = 8,
};

// Display state bits.
enum TrackState : int
{
    StateOccupied = 1,
    StateMarked = 2,
};

// Number of orientations and connection mask (TrackEdge bits) of a kind in a
// direction, the same as DirectionCount() and GetConnections() of an element
// of that kind; kinds outside 1..7 are the empty tile.
constexpr int TrackDirectionCount(int kind)
{
    constexpr int counts[] = {0, 2, 4, 8, 4, 4, 4, 4};
    return kind >= 0 && kind < 8 ? counts[kind] : 0;
}
int TrackConnections(int kind, int direction);
// The name of field 0 of every kind, the only field of the plain kinds.
inline constexpr char kDirectionField[] = "Direction";

// An accessory setting that the plan files its accessories under: an address
// (Number, Number1, Number2) or the feedback contact (NumberFB). It reads and
// is assigned like an int. Assigning a different value counts up Generation(),
// so every plan knows, before it looks an address up, that some accessory may
// have moved to another number since it filed them.
class CAccessoryKey
{
public:
    constexpr explicit CAccessoryKey(int value)
        : m_value(value)
    {}
    CAccessoryKey(const CAccessoryKey &other) = default;
    CAccessoryKey &operator=(const CAccessoryKey &other) { return *this = other.m_value; }
    CAccessoryKey &operator=(int value)
    {
        if (value != m_value) {
            m_value = value;
            s_generation.fetch_add(1, std::memory_order_relaxed);
        }
        return *this;
    }
    constexpr operator int() const { return m_value; }

    // Sets the value without counting: only for an element that is in no
    // plan yet (the file reader).
    void Load(int value) { m_value = value; }
    static uint64_t Generation() { return s_generation.load(std::memory_order_relaxed); }

private:
    int m_value;
    static inline std::atomic<uint64_t> s_generation = 0;
};

// One tile of a track plan. The base class is the empty tile (kind 0); the
// seven kinds below derive from it. Elements are owned by the plan's grid
// (CTrackPlan); links, blocks and the selection refer to them by pointer, so
// an element is deleted only through CTrackPlan, which unhooks it first.
//
// Every operation that sends a command takes the sink to send it to; a null
// sink sends nothing (the element behaves exactly as if it had sent).
//
// The stored fields of a kind are its "fields": index 0 is Direction, the
// accessories' settings follow in the order of the file record and the XML
// tags (FieldName gives the tag). Reader, writer, XML export and the tool's
// dump all walk this list.
class CTrackElement
{
public:
    static constexpr int Width = 32;  // tile width in pixels
    static constexpr int Height = 32; // tile height in pixels

    CTrackElement() = default;
    virtual ~CTrackElement() = default;
    CTrackElement(const CTrackElement &) = delete;
    CTrackElement &operator=(const CTrackElement &) = delete;

    // Elements of every kind come from the element pool (the size given is
    // the kind's own, the destructor being virtual).
    static void *operator new(size_t size) { return CElementPool::Allocate(size); }
    static void operator delete(void *memory, size_t size) noexcept { CElementPool::Free(memory, size); }

    virtual int GetKind() const { return KindEmpty; }
    bool IsAccessory() const;
    virtual int DirectionCount() const { return TrackDirectionCount(GetKind()); }
    // 4-bit mask of TrackEdge bits for the current direction.
    virtual int GetConnections() const { return TrackConnections(GetKind(), m_direction); }

    uint16_t GetDirection() const { return m_direction; }
    // Values outside 0..DirectionCount()-1 are reduced into that range (an
    // empty tile stays at 0), so a picture index never leaves its strip.
    void SetDirection(int direction);
    // Next direction, back to 0 after the last; an empty tile stays at 0.
    // Returns true (the cell needs repainting).
    bool Rotate();

    int GetState() const { return m_state; }
    void SetOccupied(bool on);
    void SetMarked(bool on);
    void CycleState();

    // Column and row as last given by the plan; the plan keeps them current.
    QPoint GetPosition() const { return {m_column, m_row}; }
    int GetColumn() const { return m_column; }
    int GetRow() const { return m_row; }
    void SetPosition(int column, int row);

    bool IsSelected() const { return m_selected; }
    void SetSelected(bool on) { m_selected = on; }

    // Accessories: advance to the next position by sending its commands;
    // Switch is not changed (it follows the server's report). Returns true
    // for every accessory, also a manual one (which sends nothing); plain
    // tiles return false.
    virtual bool SwitchNext(ISrcpSink *sink);
    // A server report of an accessory output. Returns true when the element's
    // position changed (its cell needs repainting).
    virtual bool OnSwitchInfo(int address, int port, int value, ISrcpSink *sink);
    // A feedback contact report: an accessory whose NumberFB equals an active
    // contact advances one position (SwitchNext) and returns true.
    virtual bool OnFeedback(int contact, bool active, ISrcpSink *sink);
    // Always returns false; only `address` matters. Turnout and signal:
    // Number for index 0 unless Manual, else -1. Three-way turnout: -1 when
    // Manual, else Number1 (index 0) or Number2 (index 1); any other index
    // leaves `address` untouched. Plain tiles leave it untouched.
    virtual bool GetDecoderNumber(int index, int &address) const;
    // GetDecoderNumber with -1 as the untouched value.
    int DecoderNumber(int index) const;

    // The start-up position (Default) applied after the element was read.
    virtual void ApplyStartupPosition(ISrcpSink *sink);
    // Re-sends the stored position (Switch lowered, SwitchNext, restored).
    virtual void ReSendPosition(ISrcpSink *sink);

    // Stored fields (see the class comment).
    virtual int FieldCount() const { return 1; }
    virtual const char *FieldName(int index) const;
    virtual int FieldValue(int index) const;
    virtual void SetFieldValue(int index, int value);
    struct Field
    {
        const char *Name;
        int Value;
    };
    QList<Field> Fields() const;

    // The element record of the .gpl file (without the kind word): its
    // fields as words, NumberFB 0xFFFF meaning -1. Reading a record of
    // version 1 or below stops after Manual and leaves NumberFB -1 and the
    // decoder types 2. Reading does not apply the start-up position and is
    // for an element that is in no plan yet (see CAccessoryKey::Load).
    virtual void ReadRecord(CArchiveReader &archive, int version);
    void WriteRecord(CArchiveWriter &archive) const;

private:
    int m_row = 0;
    int m_column = 0;
    uint8_t m_state = 0;
    uint16_t m_direction = 0;
    bool m_selected = false;
};

class CTrackStraight : public CTrackElement
{
public:
    int GetKind() const override { return KindStraight; }
};

class CTrackCurve : public CTrackElement
{
public:
    int GetKind() const override { return KindCurve; }
};

class CTrackEnd : public CTrackElement
{
public:
    int GetKind() const override { return KindEnd; }
};

class CTrackCrossing : public CTrackElement
{
public:
    int GetKind() const override { return KindCrossing; }
};

// What turnouts and signals share: one decoder output pair, two positions
// (port = position XOR XChange), the same settings and the same record.
class CTrackTwoWayAccessory : public CTrackElement
{
public:
    CAccessoryKey NumberFB{-1};
    int Manual = 1;
    CAccessoryKey Number{1};
    int Switch = 0;
    int XChange = 0;
    int Default = 2; // 0/1 that position, 2 nothing, 3 re-send stored
    int DecoderType = 0;

    bool SwitchNext(ISrcpSink *sink) override;
    bool OnSwitchInfo(int address, int port, int value, ISrcpSink *sink) override;
    bool OnFeedback(int contact, bool active, ISrcpSink *sink) override;
    bool GetDecoderNumber(int index, int &address) const override;
    void ApplyStartupPosition(ISrcpSink *sink) override;
    void ReSendPosition(ISrcpSink *sink) override;
    int FieldCount() const override;
    const char *FieldName(int index) const override;
    int FieldValue(int index) const override;
    void SetFieldValue(int index, int value) override;
    void ReadRecord(CArchiveReader &archive, int version) override;
};

// Turnout: position 1 straight, 0 diverging.
class CTrackTurnout : public CTrackTwoWayAccessory
{
public:
    int GetKind() const override { return KindTurnout; }
};

// Signal: position 0 stop, 1 proceed (2 second proceed aspect, from files
// only).
class CTrackSignal : public CTrackTwoWayAccessory
{
public:
    int GetKind() const override { return KindSignal; }
};

// Three-way turnout: decoder 1 (Number1) moves the branch of position 1,
// decoder 2 (Number2) that of position 2; position 0 is both straight.
class CTrack3WayTurnout : public CTrackElement
{
public:
    bool SettingsOpen = false; // reports are ignored while the sheet is open
    int Manual = 1;
    CAccessoryKey Number2{2};
    CAccessoryKey Number1{1};
    CAccessoryKey NumberFB{-1};
    int Switch = 0;
    int XChange1 = 0;
    int XChange2 = 0;
    int Default = 3; // 0/1/2 that position, 3 nothing, 4 re-send stored
    int DecoderType1 = 0;
    int DecoderType2 = 0;

    // The output of decoder 0 (Number1) or 1 (Number2) that sets position
    // 0, 1 or 2, before the decoder's XChange: 0 for the branch the decoder
    // moves, else 1.
    static int DecoderPort(int position, int decoder) { return position == decoder + 1 ? 0 : 1; }

    int GetKind() const override { return Kind3WayTurnout; }
    bool SwitchNext(ISrcpSink *sink) override;
    bool OnSwitchInfo(int address, int port, int value, ISrcpSink *sink) override;
    bool OnFeedback(int contact, bool active, ISrcpSink *sink) override;
    bool GetDecoderNumber(int index, int &address) const override;
    void ApplyStartupPosition(ISrcpSink *sink) override;
    void ReSendPosition(ISrcpSink *sink) override;
    int FieldCount() const override;
    const char *FieldName(int index) const override;
    int FieldValue(int index) const override;
    void SetFieldValue(int index, int value) override;
    void ReadRecord(CArchiveReader &archive, int version) override;
};

// A new element of the kind with its defaults; kinds outside 1..7 give an
// empty element (kind 0).
std::unique_ptr<CTrackElement> CreateTrackElement(int kind);
