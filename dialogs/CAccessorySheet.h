#pragma once

#include "widgets/CPropertySheet.h"

#include <array>

class CTrackElement;
class CTrackPlan;
class ISrcpSink;

// One decoder output pair as a settings sheet edits it.
struct AccessoryDecoder
{
    int Number = 1;      // accessory address, MinNumber..MaxNumber
    int XChange = 0;     // the two outputs swapped: 0 or 1
    int DecoderType = 0; // 0 Motorola, 1 NMRA-DCC, 2 protocol chosen by the server
};

// What the settings sheets of turnouts, three-way turnouts and signals
// share: working copies of the accessory's settings, which the pages read
// and write; the plan, asked whether another element uses a number; the
// element being edited, left out of that question; and the sink that the
// test page sends to. The element itself is never touched here: the derived
// sheet's Edit copies the working values back after OK.
class CAccessorySheet : public CPropertySheet
{
    Q_OBJECT

public:
    static constexpr int MinNumber = 1;
    static constexpr int MaxNumber = 256;
    static constexpr int MinContact = 1;
    static constexpr int MaxContact = 2048;
    // Decoder types the list offers; any other value is shown as the last.
    static constexpr int DecoderTypeCount = 3;

    // Working copies. Only the first DecoderCount() decoders are used.
    std::array<AccessoryDecoder, 2> Decoders;
    int Default = 0;
    int Manual = 0; // stays 0 on a sheet without the manual option
    int NumberFB = -1;

    // The sheet of the element's kind (turnout, three-way turnout, signal),
    // run modally through that sheet's Edit; false for other kinds. What
    // the plan's PropertiesEditor does in a document: to edit an element as
    // the user does, with its position re-sent afterwards, call
    // CTrackPlan::EditElementProperties.
    static bool EditElement(const CTrackPlan &plan, CTrackElement &element, ISrcpSink *sink,
                            QWidget *parent = nullptr);

    int DecoderCount() const { return m_decoderCount; }
    // Whether the sheet offers the manual option, and with it every rule
    // that disables controls or stops the test page of a manual accessory.
    bool HasManual() const { return m_bHasManual; }
    bool IsManual() const { return m_bHasManual && Manual != 0; }

    // Whether an element of the plan other than the one edited uses the
    // number (manual elements never do).
    bool IsNumberUsed(int number) const;
    // The test command: for each decoder in order, the accessory command
    // that sets `position`, its port swapped by the decoder's XChange.
    // Nothing is sent without a sink or while a number is out of range.
    void SendPosition(int position) const;

protected:
    CAccessorySheet(int captionId, int decoderCount, bool hasManual, const CTrackPlan &plan,
                    const CTrackElement &element, ISrcpSink *sink, QWidget *parent);

    // The output of `decoder` that sets `position`, before XChange.
    virtual int DecoderPort(int position, int decoder) const;

    // Edit of the derived sheets: runs the sheet on copies of the element's
    // settings and writes them back with Sheet::WriteBack after OK.
    template <typename Sheet, typename Element>
    static bool Run(const CTrackPlan &plan, Element &element, ISrcpSink *sink, QWidget *parent)
    {
        Sheet sheet(plan, element, sink, parent);
        if (sheet.exec() != QDialog::Accepted)
            return false;
        sheet.WriteBack(element);
        return true;
    }

private:
    const CTrackPlan &m_plan;
    const CTrackElement &m_element;
    ISrcpSink *m_sink;
    int m_decoderCount;
    bool m_bHasManual;
};
