#pragma once

#include "widgets/CPropertyPage.h"

#include <QList>

class CFeedbackBlock;
class CTrackElement;
class CTrackPlan;
class QListWidget;
class QPushButton;

// "Gleise" of the block sheet: the block's tiles as "Gleis x=%1, y=%2"
// (1-based), sorted by that text. "Hinzufügen" adds the tile at a position
// asked for with CDlgAddTrack (a tile already listed is selected instead of
// being listed twice); "&Löschen" removes the selected entry and is enabled
// only while two or more entries are listed, so the page never empties a
// block. On OK the block's tiles become the listed ones, in reverse order
// of the list.
class CDlgFeedbackPage2 : public CPropertyPage
{
    Q_OBJECT

public:
    CDlgFeedbackPage2(CTrackPlan &plan, CFeedbackBlock &block);

    // The listed tiles in list order (empty until the page is built).
    QList<CTrackElement *> Tiles() const;
    QListWidget *List() const { return m_list; }
    QPushButton *AddButton() const { return m_add; }
    QPushButton *DeleteButton() const { return m_delete; }

protected:
    void OnInitDialog() override;
    bool OnOK() override;

private:
    void OnAdd();
    void OnDelete();
    void UpdateDelete();

    CTrackPlan &m_plan;
    CFeedbackBlock &m_block;
    QListWidget *m_list = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
};
