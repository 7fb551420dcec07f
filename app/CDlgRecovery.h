#pragma once

#include "docview/CRecoveryStore.h"

#include <QDialog>
#include <vector>

class QListWidget;

// Lists the recovery copies found at start with their time, each ticked
// for restoring. "Wiederherstellen" restores the ticked ones and drops the
// rest; "Später entscheiden" keeps them all for the next start.
class CDlgRecovery : public QDialog
{
    Q_OBJECT

public:
    CDlgRecovery(const std::vector<RecoveryCopy> &copies, QWidget *parent = nullptr);

    QListWidget *List() const { return m_list; }
    // The copies ticked, in the order listed.
    std::vector<RecoveryCopy> Chosen() const;

private:
    std::vector<RecoveryCopy> m_copies;
    QListWidget *m_list;
};
