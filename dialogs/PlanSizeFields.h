#pragma once

class QGridLayout;
class QLineEdit;
class QWidget;

// Reads a column and a row field as a plan size: integers (IdsIntegerExpected
// otherwise), at least one row and one column and at most the plan's largest
// side (IdsIntegerRange), and no more cells than a plan may hold (IdsPlanTooLarge). The failing
// field gets the focus. With checkSize false only the integers are checked.
bool ReadPlanSize(QLineEdit *columnsEdit, QLineEdit *rowsEdit, bool checkSize, int &columns, int &rows);

// Adds "&Horizontal:" and "&Vertikal:" number fields with spin buttons at the
// given row of the grid; returns the two fields.
struct SizeFields
{
    QLineEdit *columns;
    QLineEdit *rows;
};
SizeFields AddSizeFields(QGridLayout *grid, int row, int columns, int rows, QWidget *parent);
