#pragma once

#include <QDialog>

class CSpinButton;
class QLineEdit;
class QPushButton;

// "Gleisbildgröße eingeben": the name and size (columns x rows) of a new
// track plan. OK is enabled exactly while the name is not empty and accepts
// only sizes a plan can have (at least one row and one column).
class CDlgNewPlan : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgNewPlan(QWidget *parent = nullptr);

    QString Name() const { return m_name; }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }

    QLineEdit *NameEdit() const { return m_nameEdit; }
    QLineEdit *ColumnsEdit() const { return m_columnsEdit; }
    QLineEdit *RowsEdit() const { return m_rowsEdit; }
    QPushButton *OkButton() const { return m_ok; }

    void accept() override;

private:
    void OnNameChanged();
    // Reads the fields; a field that holds no integer gets the standard
    // message and the focus. With checkSize the size must fit a plan.
    bool ReadFields(bool checkSize);

    QLineEdit *m_nameEdit;
    QLineEdit *m_columnsEdit;
    QLineEdit *m_rowsEdit;
    QPushButton *m_ok;
    QString m_name;
    int m_columns = 10;
    int m_rows = 10;
};
