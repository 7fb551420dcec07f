#pragma once

// Menus with their accelerator tables, and toolbars (resources/Menus.cpp).
// A document type's template carries its menu id; the same number names
// the type's icon (IconIds.h) and its type string in the string table.
enum MenuId : int
{
    IdrMainFrame = 101, // shown while no document is open
    IdrTrackPlan = 102,
    IdrLoco = 179,
    IdrToolbarList = 121, // not a window menu: the template of the toolbar list
};

enum ToolbarId : int
{
    IdtStandard = 101,
    IdtTrack = 120,
    IdtMode = 121,
};
