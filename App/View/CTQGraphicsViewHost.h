#pragma once
// What the 3-D views need of the main frame: whether a menu is open (the overlay and the frame loop
// stand still then), the user keys, the View menu that the options strip copies, and the menus'
// check marks brought up to date. CMainFrame implements it and hosts every view.
//
// The host is one for all views rather than handed to each: it is null before the frame exists and
// from the start of the frame's destruction on, while the views, its children, still run and its own
// members are already gone; a pointer handed in would go on pointing into the half-destroyed frame.

#include "App/Settings/UserKeySettings.h"
#include "Common/Base/tqBaseTypes.h"

class wxMenu;

class CTQGraphicsViewHost
{
public:
    // The host of every view, or null.
    static CTQGraphicsViewHost* Get();
    static void Set(CTQGraphicsViewHost* host);

    virtual tqBool IsInMenuLoop() const = 0;
    virtual const UserKeySettings& GetUserKeys() const = 0;
    // Null without a menu bar or a menu of that title.
    virtual const wxMenu* FindViewMenu() const = 0;
    virtual void UpdateMenuChecks() = 0;

protected:
    ~CTQGraphicsViewHost() = default;
};
