/*
 * Shows recovery copies as a list with check boxes and translates the ticks back into copies. The
 * link is the row number alone: the constructor adds one item per entry of m_copies in order, and
 * Chosen takes row n to mean m_copies[n]. Sorting the list or removing items would make it return
 * the wrong copies.
 */
#include "app/CDlgRecovery.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

CDlgRecovery::CDlgRecovery(const std::vector<RecoveryCopy> &copies, QWidget *parent)
    : QDialog(parent)
    , m_copies(copies)
    , m_list(new QListWidget(this))
{
    setWindowTitle(ResString(IdsRecoveryCaption));
    auto *intro = new QLabel(ResString(IdsRecoveryIntro), this);
    intro->setWordWrap(true);
    for (const RecoveryCopy &copy : m_copies) {
        const QString where = copy.path.isEmpty() ? ResString(IdsRecoveryNeverSaved) : copy.path;
        const QString time =
            QLocale(QLocale::German).toString(copy.time, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        // The arg call with three strings replaces the markers in one pass, so a title or path
        // that contains %1 is not expanded itself.
        auto *item = new QListWidgetItem(ResString(IdsRecoveryItem).arg(copy.title, where, time), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    auto *buttons = new QDialogButtonBox(this);
    // The role, not the caption, decides which signal the box emits: AcceptRole leads to accept,
    // RejectRole to reject.
    buttons->addButton(ResString(IdsRecoveryRestore), QDialogButtonBox::AcceptRole);
    buttons->addButton(ResString(IdsRecoveryLater), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

// Reads the ticks as they are now and ignores how the dialog ended, so the caller has to check the
// result first. Empty if nothing is ticked.
std::vector<RecoveryCopy> CDlgRecovery::Chosen() const
{
    std::vector<RecoveryCopy> chosen;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->checkState() == Qt::Checked)
            chosen.push_back(m_copies[size_t(row)]);
    }
    return chosen;
}
