#include "app/DialogLook.h"
#include "app/QtGermanTexts.h"
#include "main/CQuendrixApp.h"
#include "trackplan/FileAccess.h"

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
    CQuendrixApp app;
    return app.Run(args);
}
