#pragma once

#include <QMessageBox>
#include <QString>

class CAppSettings;
class CSettingsStore;
class ISrcpSink;
class QPrinter;
class QWidget;

// What documents and views take from the application. The application hands
// one to every document template it registers; a document reaches it through
// its template, a view through its document. Tests hand in a recorder.
class IAppContext
{
public:
    virtual ~IAppContext() = default;

    // Where command lines go: the connection's command socket. Lines sent
    // while no server is connected are lost silently. The sink is the same
    // for the life of the context (keep it); where it forwards is decided
    // when each line is sent.
    virtual ISrcpSink &CommandSink() = 0;
    // The program's settings store; valid for the life of the context.
    virtual CSettingsStore &Store() const = 0;
    // The settings as last read.
    const CAppSettings &Settings() const;
    // A message box titled with the program's name; the button pressed.
    virtual QMessageBox::StandardButton ShowMessage(QWidget *parent, const QString &text,
                                                    QMessageBox::Icon icon = QMessageBox::Warning,
                                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) = 0;
    // The printer, paper and orientation the printer setup chose; printing
    // and the print preview start from it. Valid for the life of the context.
    virtual QPrinter &Printer() = 0;
    // The text of the status bar's indicator pane.
    virtual void SetIndicatorText(const QString &text) = 0;
    // Something a command's enabled or checked state depends on changed
    // (edit mode, selection, tool); the states are refreshed soon, once.
    virtual void CommandStatesChanged() = 0;
    // A row for the log window's system list: severity 0 info, 1 warning,
    // 2 error. Without a log window the row is dropped.
    virtual void LogMessage(const QString &text, int severity) { (void)text, (void)severity; }
};
