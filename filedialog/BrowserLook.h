#pragma once

class QFileDialog;

// Qt's file browser squeezes its tool buttons below the size they ask for
// and its list of places below its longest entry: they get their room.
void GiveBrowserControlsRoom(QFileDialog *browser);
