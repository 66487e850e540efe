#pragma once
// The test harness inside the program, inert unless $LUMO_AUTOMATION names a command file. The
// program reads the file as it grows, one command per line, fields separated by tabs:
//   command <id>                  runs a menu or tool bar command, as a click on it would
//   wait-idle                     waits until the program has gone idle once, after taking in
//                                 every event the X server has made for it so far
//   wait-frame                    waits until the active 3-D view has presented a frame
//   answer <button> [<id>=<text>] waits for a modal dialog, fills the fields (text fields, check
//                                 boxes with 0/1, choices by text, combo box entries by "#<n>"
//                                 or a typed text, sliders by value, radio buttons with 0/1,
//                                 colour pickers by "#RRGGBB", with the change event of a
//                                 picked colour), then presses the button
//   fill [<id>=<text>...]         fills fields of the open dialog as answer does, pressing nothing
//   dump <path>                   writes the state, one "key<TAB>value..." line per fact; the
//                                 open dialogs' fields as "field<TAB><id><TAB><value>[<TAB>entries]",
//                                 their own buttons as "button<TAB><id><TAB><text>" and their tree
//                                 lists' rows as "treeitem" lines (text, check box, selected,
//                                 caret, screen rectangle); the open menus (bar and pop-up) as
//                                 "menus<TAB><count>"; the menus' titles
//                                 and items and the "Standard" bar's buttons with where a pointer
//                                 finds them, their state and their key texts
//   screenshot <path>             writes the frame's pixels as a PNG
//   grab <path>                   the active 3-D view draws a frame and its back end writes it as
//                                 a BMP, before presenting it; its shown objects go to
//                                 <path>.objects as "object" lines
//   sleep <ms>                    waits that long
//   visual-select <id>            the active document's graphics views select the display object
//                                 of that id (0 for none)
//   object-dialog <id>            selects the display object of that id in the active 3-D view and
//                                 opens its "Display Object Properties", as a double-click on it does
//   quit                          cancels open dialogs, then closes the main frame as the user would
// Output files appear complete (written aside, then renamed), so a test may wait for them to exist.
// Commands already in the file when the program starts run once it has made its frame and document,
// before its event loop: a dump there shows the state the program starts in.

#include <functional>
#include <ostream>

class CMainFrame;

namespace tqAutomation
{
// dumpApplication writes the application object's lines of a dump ("idlesteps", "renderer", ...).
void StartFromEnvironment(CMainFrame* frame, std::function<void(std::ostream&)> dumpApplication);
// Called once start-up is done, before the event loop runs.
void OnStarted();
// Called by the application's idle handler.
void OnIdle();
void Stop();
} // namespace tqAutomation
