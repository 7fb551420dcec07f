#pragma once

#include <QDialog>

class CTrackPlan;
class ISrcpSink;
class QLineEdit;

// "Weiche schalten": switches the accessory with the number typed into
// field 1066 (digits only; Enter confirms). OK accepts 0..2040 and refuses
// anything else with the standard message, once, keeping the dialog open
// with the field's text selected. The first accessory of the plan with that
// number (rows top to bottom, columns left to right; a three-way turnout by
// either of its numbers; manual ones never) goes on to its next position
// through the sink, a three-way turnout by one position; links are not
// followed. A number that no accessory has closes the dialog without a
// command.
class CDlgSwitchTurnout : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaxNumber = 2040;

    CDlgSwitchTurnout(CTrackPlan &plan, ISrcpSink *sink, QWidget *parent = nullptr);

    // The number as last accepted (0 before).
    int Number() const { return m_number; }
    QLineEdit *NumberEdit() const { return m_numberEdit; }

    void accept() override;

private:
    CTrackPlan &m_plan;
    ISrcpSink *m_sink;
    QLineEdit *m_numberEdit;
    int m_number = 0;
};
