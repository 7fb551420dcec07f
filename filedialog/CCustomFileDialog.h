#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <optional>

class QComboBox;
class QLineEdit;

// The save dialog of track plans: a non-native save dialog whose file name
// box follows the file type the user picks. Picking a type with an
// extension gives the typed name that extension in place of its own
// (anlage.gpl or anlage becomes anlage.xml on "XML-Datei (*.xml)"); the
// all-files type and an empty box leave the name as it is. A name without
// extension is saved with the extension of the chosen type.
class CCustomFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    // filters: name filters in the order shown, the first one selected.
    CCustomFileDialog(QWidget *parent, const QString &caption, const QString &initialName,
                      const QStringList &filters);

    // The name the box holds after picking the type `filter` while it held
    // `name`.
    static QString NameForType(const QString &name, const QString &filter);

    QLineEdit *FileNameEdit() const { return m_nameEdit; }
    QComboBox *FileTypeCombo() const { return m_typeCombo; }

private:
    void UseTypeExtension(const QString &filter);

    QLineEdit *m_nameEdit = nullptr;
    QComboBox *m_typeCombo = nullptr;
    // The name as it was when the user began to change the type.
    std::optional<QString> m_nameBeforeTypeChange;
};
