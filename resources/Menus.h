#pragma once

#include <QKeySequence>
#include <QString>
#include <vector>

// Menus, accelerator tables and toolbars of the program, by resource number
// (MenuIds.h); their entries are command ids (CommandIds.h).

// One menu entry. A separator has id 0 and no text; a popup has id 0, a text
// and its entries. Texts come from the string table and keep their "&"
// mnemonic and a "\t" before the key shown at the right edge.
struct MenuItem
{
    int id = 0;
    QString text;
    std::vector<MenuItem> items;

    bool IsSeparator() const { return id == 0 && text.isEmpty(); }
    bool IsPopup() const { return id == 0 && !text.isEmpty(); }
};

// The popups of menu IdrMainFrame (no document), IdrTrackPlan, IdrLoco or
// IdrToolbarList; empty for any other number.
std::vector<MenuItem> ResMenu(int id);

struct Accelerator
{
    QKeySequence key;
    int id = 0;
};

// The accelerator table IdrMainFrame, IdrTrackPlan or IdrLoco.
std::vector<Accelerator> ResAccelerators(int id);

// The button command ids of toolbar IdtStandard, IdtTrack or IdtMode; 0 is a
// separator.
std::vector<int> ResToolbar(int id);
