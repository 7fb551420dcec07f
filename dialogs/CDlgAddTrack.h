#pragma once

#include <QDialog>

class QLineEdit;

// "Gleis hinzufügen": the 1-based column X (1..columns) and row Y (1..rows)
// of a tile to add to a feedback block. Both fields start at 0, so OK
// insists on a choice; a field out of range is refused with IdsIntegerRange
// and gets the focus, the other keeps what was typed.
class CDlgAddTrack : public QDialog
{
    Q_OBJECT

public:
    CDlgAddTrack(int columns, int rows, QWidget *parent = nullptr);

    // 1-based, as typed; valid after OK.
    int X() const { return m_x; }
    int Y() const { return m_y; }

    QLineEdit *XEdit() const { return m_xEdit; }
    QLineEdit *YEdit() const { return m_yEdit; }

    void accept() override;

private:
    int m_columns;
    int m_rows;
    int m_x = 0;
    int m_y = 0;
    QLineEdit *m_xEdit;
    QLineEdit *m_yEdit;
};
