#pragma once

class QCoreApplication;

// Makes Qt's own dialogs and buttons (file and printer dialogs, the print
// preview, standard buttons) speak German like the rest of the program,
// whatever the system's language. False when the system has no German Qt
// texts installed; the program then runs with Qt's English ones.
bool InstallQtGermanTexts(QCoreApplication &application);
