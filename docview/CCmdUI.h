#pragma once

#include <QString>

// The state a command target gives a command before a menu or toolbar shows
// it. A command that no target in the route claims is shown disabled.
struct CCmdUI
{
    int id = 0;
    bool enabled = true;
    bool checked = false;
    bool radio = false; // checked state drawn as a radio mark
    QString text = {};  // empty: the menu's own text

    void Enable(bool on = true) { enabled = on; }
    void SetCheck(bool on = true) { checked = on; }
    // Names the command for the moment ("&Rückgängig: Löschen\tStrg+Z").
    void SetText(const QString &menuText) { text = menuText; }
    void SetRadio(bool on = true)
    {
        radio = true;
        checked = on;
    }
};

// Anything on the command route: the active view, its document, the main
// frame, the application — asked in that order until one claims the id.
class CCmdTarget
{
public:
    virtual ~CCmdTarget() = default;
    // Runs the command; false when this target does not handle id.
    virtual bool OnCommand(int id)
    {
        (void)id;
        return false;
    }
    // Fills the command's state; false when this target does not handle id.
    virtual bool OnUpdateCommand(CCmdUI &ui)
    {
        (void)ui;
        return false;
    }
};
