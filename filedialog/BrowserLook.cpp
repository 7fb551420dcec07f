/*
 * Raises minimum sizes in a Qt file dialog, so that its layout cannot shrink these controls.
 */
#include "filedialog/BrowserLook.h"

#include <QFileDialog>
#include <QListView>
#include <QScrollBar>
#include <QToolButton>

void GiveBrowserControlsRoom(QFileDialog *browser)
{
    for (QToolButton *button : browser->findChildren<QToolButton *>())
        button->setMinimumSize(button->sizeHint());
    if (auto *places = browser->findChild<QListView *>(QStringLiteral("sidebar"))) {
        const int frame = 2 * places->frameWidth();
        // Counts the scroll bar even while hidden: 150 + 2 + 14 gives 166.
        places->setMinimumWidth(places->sizeHintForColumn(0) + frame + places->verticalScrollBar()->sizeHint().width());
    }
}
