/*
 * Builds a page's controls on request and reads checked integers from edit fields. Both
 * ReadIntField() overloads share one template, which relies on the two field classes having the
 * same window(), setFocus() and selectAll() calls.
 */
#include "widgets/CPropertyPage.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "widgets/MessageBox.h"

#include <QAbstractSpinBox>
#include <QLineEdit>

CPropertyPage::CPropertyPage(const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_caption(caption)
{}

void CPropertyPage::EnsureBuilt()
{
    if (m_bBuilt)
        return;
    // Set before the hook, so a nested call returns at once instead of building the controls
    // twice.
    m_bBuilt = true;
    OnInitDialog();
}

namespace {

// Shared by both field kinds: parse, range check, and on failure the message,
// then focus and selection through refocus.
template <typename Field>
bool ReadInt(Field *field, const QString &text, int minimum, int maximum, int &value)
{
    bool ok = false;
    // toInt() also fails on overflow, so 99999999999 gets the "integer expected" message, not the
    // range one.
    const int number = text.trimmed().toInt(&ok);
    if (ok && number >= minimum && number <= maximum) {
        value = number;
        return true;
    }
    const QString message =
        ok ? ResString(IdsIntegerRange).arg(minimum).arg(maximum) : ResString(IdsIntegerExpected);
    ShowMessageBox(field->window(), message, QMessageBox::Warning);
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    return false;
}

} // namespace

bool ReadIntField(QLineEdit *edit, int minimum, int maximum, int &value)
{
    return ReadInt(edit, edit->text(), minimum, maximum, value);
}

bool ReadIntField(QAbstractSpinBox *spin, int minimum, int maximum, int &value)
{
    return ReadInt(spin, spin->text(), minimum, maximum, value);
}
