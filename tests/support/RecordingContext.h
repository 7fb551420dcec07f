#pragma once

// What tests hand documents and views in place of the application: every
// line sent, every message shown and the indicator text are kept; message
// boxes are answered by `answer`.

#include "docview/IAppContext.h"
#include "settings/CSettingsStore.h"
#include "srcp/ISrcpSink.h"
#include "tests/support/RecordingSink.h"

#include <QPrinter>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class RecordingContext : public IAppContext, private ISrcpSink
{
public:
    // Where lines go: the recorder unless a test points it elsewhere (also
    // for documents made before).
    ISrcpSink *sink = &recorder;
    RecordingSink recorder;
    // The settings, in memory: the user's file is left alone.
    mutable CSettingsStore store{CSettingsStore::Backing::Memory};
    QStringList messages;
    QString indicator;
    int commandStateChanges = 0;
    std::unique_ptr<QPrinter> printer;
    std::function<QMessageBox::StandardButton(const QString &text, QMessageBox::StandardButtons buttons)>
        answer = [](const QString &, QMessageBox::StandardButtons) { return QMessageBox::Ok; };

    ISrcpSink &CommandSink() override { return *this; }
    CSettingsStore &Store() const override { return store; }
    // Changes values of the settings as the options sheet would.
    void ChangeSettings(const std::function<void(CAppSettings &)> &change)
    {
        CAppSettings values = store.Values();
        change(values);
        store.Set(values);
    }
    QMessageBox::StandardButton ShowMessage(QWidget *, const QString &text, QMessageBox::Icon,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton) override
    {
        messages.append(text);
        return answer(text, buttons);
    }
    QPrinter &Printer() override
    {
        if (!printer)
            printer = std::make_unique<QPrinter>();
        return *printer;
    }
    void SetIndicatorText(const QString &text) override { indicator = text; }
    void CommandStatesChanged() override { ++commandStateChanges; }

private:
    void SendLine(const QString &line) override { sink->SendLine(line); }
    void Send(const SrcpCommand &command) override { sink->Send(command); }
};
