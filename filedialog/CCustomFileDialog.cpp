#include "filedialog/CCustomFileDialog.h"

#include "filedialog/BrowserLook.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// The extension a type's last pattern names, with its dot (".gpl"); empty
// for the all-files type ("*.*").
QString TypeExtension(const QString &filter)
{
    const qsizetype star = filter.lastIndexOf(u'*');
    if (star < 0)
        return {};
    QString ext = filter.mid(star + 1);
    if (ext.isEmpty() || ext.startsWith(u')'))
        return {};
    if (ext.endsWith(u')'))
        ext.chop(1);
    return ext;
}

} // namespace

CCustomFileDialog::CCustomFileDialog(QWidget *parent, const QString &caption, const QString &initialName,
                                     const QStringList &filters)
    : QFileDialog(parent, caption)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters(filters);
    if (!filters.isEmpty())
        selectNameFilter(filters.constFirst());
    selectFile(initialName);
    setDefaultSuffix(TypeExtension(filters.value(0)).mid(1));
    GiveBrowserControlsRoom(this);

    m_nameEdit = findChild<QLineEdit *>(u"fileNameEdit"_s);
    m_typeCombo = findChild<QComboBox *>(u"fileTypeCombo"_s);
    // The browser rewrites the name itself when the type changes, also to
    // "name.*" for all files: the name is kept from before its turn and the
    // rule applied after it.
    if (m_typeCombo && m_nameEdit) {
        connect(m_typeCombo, &QComboBox::currentIndexChanged, this,
                [this] { m_nameBeforeTypeChange = m_nameEdit->text(); });
    }
    connect(this, &QFileDialog::filterSelected, this, &CCustomFileDialog::UseTypeExtension);
}

QString CCustomFileDialog::NameForType(const QString &name, const QString &filter)
{
    const QString ext = TypeExtension(filter);
    if (name.isEmpty() || ext.isEmpty())
        return name;
    // Only a dot of the file's own name starts its extension, not one of a
    // folder before it.
    const qsizetype start = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1;
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot >= start ? name.left(dot) : name) + ext;
}

void CCustomFileDialog::UseTypeExtension(const QString &filter)
{
    setDefaultSuffix(TypeExtension(filter).mid(1));
    if (!m_nameEdit)
        return;
    const QString name = m_nameBeforeTypeChange.value_or(m_nameEdit->text());
    m_nameBeforeTypeChange.reset();
    m_nameEdit->setText(NameForType(name, filter));
}
