#pragma once

#include "filedialog/CDlgFileDialog.h"

#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>

// Answers the new/open dialog as a user would: on "Neu" picks the kind in
// row `kind` and presses OK; a kind the list does not have cancels. True when
// the dialog ended with OK.
inline bool AnswerNewKind(CDlgFileDialog &dialog, int kind)
{
    dialog.SetPage(CDlgFileDialog::PageNew);
    if (kind < 0 || kind >= dialog.KindsList()->count()) {
        dialog.reject();
        return false;
    }
    dialog.KindsList()->setCurrentRow(kind);
    dialog.OkButton()->click();
    return dialog.result() == QDialog::Accepted;
}

// Names `path` in the file browser of "Vorhanden" and presses OK.
inline bool AnswerExistingFile(CDlgFileDialog &dialog, const QString &path)
{
    dialog.SetPage(CDlgFileDialog::PageExisting);
    dialog.FileDialog()->selectFile(path);
    dialog.OkButton()->click();
    return dialog.result() == QDialog::Accepted;
}
