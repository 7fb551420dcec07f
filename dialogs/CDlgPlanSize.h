#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// "Größe des Gleisbildstellwerkes einstellen": shows the current size and
// asks for a new one. Ends with Accepted (new size in NewColumns/NewRows),
// Rejected, or Optimize ("Optimieren": trim to the tiles in use, with an
// empty border when KeepBorder).
class CDlgPlanSize : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Optimize = 100;

    CDlgPlanSize(int columns, int rows, QWidget *parent = nullptr);

    int NewColumns() const { return m_newColumns; }
    int NewRows() const { return m_newRows; }
    bool KeepBorder() const { return m_keepBorder; }

    QLineEdit *ColumnsEdit() const { return m_columnsEdit; }
    QLineEdit *RowsEdit() const { return m_rowsEdit; }
    QCheckBox *BorderCheck() const { return m_border; }
    QPushButton *OptimizeButton() const { return m_optimize; }

    void accept() override;

private:
    void OnOptimize();
    bool ReadFields(bool checkSize);

    QLineEdit *m_columnsEdit;
    QLineEdit *m_rowsEdit;
    QCheckBox *m_border;
    QPushButton *m_optimize;
    int m_newColumns;
    int m_newRows;
    bool m_keepBorder = false;
};
