#pragma once

#include <QDialog>

class CTrackPlan;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// "Rückmelder": every feedback block of a plan as "Rückmelder No. %1" (with
// " (name)" when it has a name), sorted by that text. "&Bearbeiten" or a
// double click runs the block sheet on the selected block; "&Löschen"
// deletes it at once, without a question. Changed() reports whether a block
// was renumbered, renamed, given other tiles (not merely the same tiles in
// another order) or deleted; the caller marks the document modified then.
class CDlgFeedbackList : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgFeedbackList(CTrackPlan &plan, QWidget *parent = nullptr);

    bool Changed() const { return m_changed; }

    QListWidget *List() const { return m_list; }
    QPushButton *EditButton() const { return m_edit; }
    QPushButton *DeleteButton() const { return m_delete; }

    // The entry text of a block.
    static QString EntryText(uint16_t number, const QString &name);

private:
    QListWidgetItem *AddEntry(uint16_t number, const QString &name);
    QListWidgetItem *EntryOf(uint16_t number) const;
    void OnEdit();
    void OnDelete();
    void UpdateButtons();

    CTrackPlan &m_plan;
    QListWidget *m_list;
    QPushButton *m_edit;
    QPushButton *m_delete;
    bool m_changed = false;
};
