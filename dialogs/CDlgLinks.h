#pragma once

#include <QDialog>

class CTrackElement;
class CTrackPlan;
class QListWidget;
class QPushButton;

// "Verknüpfungen von Weichen": the plan's turnout links in list order, each
// as "n. Verknüpfung - Weiche a mit Weiche b" (three-way turnouts and
// signals named as such, a = the first element's number, -1 when manual).
// The selected link's two tiles become the plan's selection. "&Verknüpfung
// löschen" removes the selected link from the plan at once, without a
// question, and lists the rest again. Changed() reports whether a link was
// removed; the caller marks the document modified then.
class CDlgLinks : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgLinks(CTrackPlan &plan, QWidget *parent = nullptr);

    bool Changed() const { return m_changed; }

    QListWidget *List() const { return m_list; }
    QPushButton *DeleteButton() const { return m_delete; }

    // The entry text of the link at `index`.
    static QString EntryText(int index, const CTrackElement &first, const CTrackElement &second);

private:
    void Fill();
    void ShowLink(int row);
    void OnDelete();

    CTrackPlan &m_plan;
    QListWidget *m_list;
    QPushButton *m_delete;
    bool m_changed = false;
};
