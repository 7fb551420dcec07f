/*
 * Prepares Qt and passes the command line's file names to CQuendrixApp, whose result becomes the
 * exit status.
 */
#include "app/QtGermanTexts.h"
#include "fileio/FileAccess.h"
#include "main/CQuendrixApp.h"
#include "widgets/DialogLook.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    IgnoreFileSizeSignal();
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quendrix"));
    QApplication::setApplicationName(QStringLiteral("Quendrix"));
    InstallQtGermanTexts(application);
    InstallDialogLook(application);
    QStringList args = QApplication::arguments();
    args.removeFirst();
    // Declared after application, so it is destroyed first, while the QApplication still exists.
    CQuendrixApp app;
    return app.Run(args);
}
