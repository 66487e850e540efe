#pragma once
// The ids a test names a command, a bar, a dialog or a control by, and the automation lines that carry
// them. The program's ids come from its own header, so a test speaks of ID_MOVIE_OPEN where the
// automation file and the dump write 32773; the standard buttons' ids are the toolkit's.

#include <string>
#include <vector>

#include "App/Ids/Resource.h"

// The toolkit's own ids of a dialog's OK and Cancel buttons (its wxID_OK and wxID_CANCEL), fixed by
// the toolkit; "answer" presses them.
constexpr int tqWxIdOk = 5100;
constexpr int tqWxIdCancel = 5101;

// What "answer" and "fill" put into a control of the open dialog: its id and the text (tqAutomation.h
// says how each kind of control takes it).
struct tqGuiFieldText
{
    int id;
    std::string text;
};

// "command<TAB>id": the menu or tool bar command id, run as a click on it would run it.
std::string tqGuiCommand(int id);
// "answer<TAB>button<TAB>id=text...": waits for a modal dialog, fills the fields, presses button.
std::string tqGuiAnswer(int button, const std::vector<tqGuiFieldText>& fields = {});
// "fill<TAB>id=text...": fills fields of the open dialog, pressing nothing.
std::string tqGuiFill(const std::vector<tqGuiFieldText>& fields);
