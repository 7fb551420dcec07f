#pragma once

// What tests hand documents and views in place of the application: every
// line sent, every message shown and the indicator text are kept; message
// boxes are answered by `answer`.

#include "docview/IAppContext.h"
#include "settings/CAppSettings.h"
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
    CAppSettings settings;
    QStringList messages;
    QString indicator;
    int commandStateChanges = 0;
    std::unique_ptr<QPrinter> printer;
    std::function<QMessageBox::StandardButton(const QString &text, QMessageBox::StandardButtons buttons)>
        answer = [](const QString &, QMessageBox::StandardButtons) { return QMessageBox::Ok; };

    ISrcpSink &CommandSink() override { return *this; }
    const CAppSettings &Settings() const override { return settings; }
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
