#pragma once

#include <QDialog>

class CFeedbackNumberFields;
class CTrackPlan;

// "Rückmelder-Nummer": number (1..2048, preset 1) and optional name of a new
// feedback block, with the in-use warning for numbers that a block of the
// plan already has (a warning only: OK accepts them). OK is refused, with
// the standard message, while the number field holds no number in range.
class CDlgFeedbackNumber : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgFeedbackNumber(const CTrackPlan &plan, QWidget *parent = nullptr);

    int Number() const;
    QString Name() const;
    CFeedbackNumberFields *Fields() const { return m_fields; }

    void accept() override;

    // "Rückmelder einrichten": asks for number and name, then makes a block
    // of the selected tiles (reverse selection order); a block filed under
    // that number is replaced. Returns whether a block was made.
    static bool CreateBlock(CTrackPlan &plan, QWidget *parent);

private:
    CFeedbackNumberFields *m_fields;
};
