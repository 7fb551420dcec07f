#pragma once

#include "../trackplan/TrackPlanTestSupport.h"
#include "dialogs/CAccessorySheet.h"
#include "trackplan/CTrackPlan.h"
#include "widgets/CPropertyPage.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <climits>
#include <functional>

// A plan with a recorder for its commands and its announcements, and a way
// to run an accessory's settings sheet modally as the program does while a
// test drives it. Message boxes are recorded and answered with OK.
struct SheetFixture
{
    CTrackPlan plan;
    RecordingSink sink;
    RecordingObserver observer;
    QStringList messages;
    // What a document installs, with the sheets' parent left out.
    const CTrackPlan::PropertiesEditor editor = [](CTrackPlan &p, CTrackElement &e) {
        return CAccessorySheet::EditElement(p, e, p.Sink());
    };

    explicit SheetFixture(int columns = 4, int rows = 2)
    {
        plan.NewPlan(columns, rows);
        plan.SetSink(&sink);
        plan.AddObserver(&observer);
        SetMessageBoxHandler([this](const QString &text, QMessageBox::Icon, QMessageBox::StandardButtons) {
            messages.append(text);
            return QMessageBox::Ok;
        });
    }
    ~SheetFixture()
    {
        SetMessageBoxHandler({});
        plan.RemoveObserver(&observer);
    }

    template <typename T = CTrackElement> T *Put(int column, int row, int kind)
    {
        plan.Place(column, row, CreateTrackElement(kind));
        return static_cast<T *>(plan.ElementAt(column, row));
    }

    using Drive = std::function<void(CAccessorySheet &)>;

    // Runs `run` (which opens a sheet modally) while `drive` works the
    // sheet once it is up. A sheet the drive leaves open is cancelled, so a
    // failed check ends the test instead of hanging it.
    static bool WhileOpen(const Drive &drive, const std::function<bool()> &run)
    {
        bool driven = false;
        QTimer::singleShot(0, qApp, [&] {
            auto *sheet = qobject_cast<CAccessorySheet *>(QApplication::activeModalWidget());
            if (!sheet)
                return;
            driven = true;
            drive(*sheet);
            if (sheet->isVisible())
                sheet->reject();
        });
        const bool result = run();
        if (!driven)
            QTest::qFail("no settings sheet came up", __FILE__, __LINE__);
        return result;
    }
    // The sheet alone, as CAccessorySheet::EditElement runs it.
    bool Edit(CTrackElement *element, const Drive &drive)
    {
        return WhileOpen(drive, [&] { return CAccessorySheet::EditElement(plan, *element, &sink); });
    }
    // The whole edit as the editor's command runs it: the plan re-sends the
    // position afterwards, repaints and announces the change.
    bool EditInPlan(CTrackElement *element, const Drive &drive)
    {
        return WhileOpen(drive, [&] { return plan.EditElementProperties(element, editor); });
    }
};

// An element's stored fields by their names ("Number", "XChange1", ...).
inline QMap<QString, int> Settings(const CTrackElement *element)
{
    QMap<QString, int> fields;
    for (const CTrackElement::Field &f : element->Fields())
        fields.insert(QString::fromLatin1(f.Name), f.Value);
    return fields;
}
inline int Setting(const CTrackElement *element, const char *name)
{
    return Settings(element).value(QString::fromLatin1(name), INT_MIN);
}
inline void SetSettings(CTrackElement *element, const QMap<QString, int> &values)
{
    for (int i = 0; i < element->FieldCount(); ++i) {
        const QString name = QString::fromLatin1(element->FieldName(i));
        if (values.contains(name))
            element->SetFieldValue(i, values.value(name));
    }
}

// Working the controls of an open sheet.
namespace Sheet {

template <typename T> T *Find(CAccessorySheet &sheet, int page, int id)
{
    return sheet.GetPage(page)->findChild<T *>(QString::number(id));
}
// Switches tabs as a click on the tab does; false when the page refuses.
inline bool Show(CAccessorySheet &sheet, int page)
{
    return sheet.SetActivePage(page);
}
// Types over the whole field, as a user who selected it.
inline void Retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}
inline void Click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}
inline void Ok(CAccessorySheet &sheet)
{
    QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
}
inline void Cancel(CAccessorySheet &sheet)
{
    QTest::mouseClick(sheet.CancelButton(), Qt::LeftButton);
}

} // namespace Sheet
