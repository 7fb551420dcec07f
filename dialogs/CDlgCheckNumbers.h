#pragma once

#include <QDialog>
#include <functional>

class CDuplicateNumbersModel;
class CTrackElement;
class CTrackPlan;
class QModelIndex;
class QPushButton;
class QTreeView;

// "Prüfen auf doppelte Weichennummern": a tree of the accessory numbers that
// several turnouts, three-way turnouts or signals of the plan share (bold,
// expanded "Decoder No. %1" groups, each use below as "Weiche (x,y)",
// "3-Weg-Weiche (x,y)" or "Signal (x,y)"), or the single entry IdsNoDuplicates
// when there are none. Selecting a use selects its tile in the plan (added
// to the selection in the digital editor's multiple mode); "Weichennummer
// setzen" or a double click on a use hands its element to the editor, and
// the tree is built anew afterwards, confirmed or not. Changed() reports
// whether an editor call was confirmed; the caller then repaints and marks
// the document modified.
class CDlgCheckNumbers : public QDialog
{
    Q_OBJECT

public:
    // Shows an element's settings and returns whether they were confirmed.
    using ElementEditor = std::function<bool(CTrackElement &)>;

    CDlgCheckNumbers(CTrackPlan &plan, ElementEditor editor, QWidget *parent = nullptr);

    bool Changed() const { return m_changed; }

    QTreeView *Tree() const { return m_tree; }
    QPushButton *SetNumberButton() const { return m_setNumber; }

    // Builds the tree from the plan (as on opening) and selects its first
    // entry.
    void Rebuild();

private:
    // The accessory a use stands for, read from the entry's text; null for
    // groups, the nothing-found entry and texts outside the plan.
    CTrackElement *ElementOf(const QModelIndex &index) const;
    void OnCurrentChanged(const QModelIndex &index);
    void OnDoubleClicked(const QModelIndex &index);
    void Edit(const QModelIndex &index);

    CTrackPlan &m_plan;
    ElementEditor m_editor;
    CDuplicateNumbersModel *m_model;
    QTreeView *m_tree;
    QPushButton *m_setNumber;
    bool m_changed = false;
};
