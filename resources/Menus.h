#pragma once

#include <QKeySequence>
#include <QString>
#include <vector>

// Menus, accelerator tables and toolbars of the program, by resource number.

// One menu entry. A separator has id 0 and no text; a popup has id 0, a text
// and its entries. Texts keep their "&" mnemonic and a "\t" before the key
// shown at the right edge.
struct MenuItem
{
    int id = 0;
    QString text;
    std::vector<MenuItem> items;

    bool IsSeparator() const { return id == 0 && text.isEmpty(); }
    bool IsPopup() const { return id == 0 && !text.isEmpty(); }
};

// The popups of menu 101 (no document), 102 (track plan), 179 (locomotive)
// or 121 (the toolbar list); empty for any other number.
std::vector<MenuItem> ResMenu(int id);

struct Accelerator
{
    QKeySequence key;
    int id = 0;
};

// The accelerator table 101, 102 or 179.
std::vector<Accelerator> ResAccelerators(int id);

// The button command ids of toolbar 101, 120 or 121; 0 is a separator.
std::vector<int> ResToolbar(int id);
