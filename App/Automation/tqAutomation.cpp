#include "App/Automation/tqAutomation.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <glib.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/treelist.h>
#include <wx/utils.h>

#include "App/Display/tqGraphicsViewScene.h"
#include "App/Document/CConnectionDoc.h"
#include "App/Framework/tqAutomationHook.h"
#include "App/Framework/tqModalGuard.h"
#include "App/Framework/tqX11Screen.h"
#include "App/MainFrame/CMainFrame.h"
#include "App/View/CTQGraphicsView.h"

// Last: its macros (None, Status, ...) would change what the headers above declare.
#include <X11/Xlib.h>

namespace
{
typedef std::chrono::steady_clock Clock;

std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    {
        fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    return fields;
}

bool publish(const std::string& path, const std::string& text)
{
    const std::string aside = path + ".part";
    {
        std::ofstream out(aside, std::ios::binary);
        out << text;
        if (!out)
        {
            return false;
        }
    }
    return std::rename(aside.c_str(), path.c_str()) == 0;
}

std::string oneLine(const wxString& text)
{
    std::string line = text.utf8_string();
    for (char& c : line)
    {
        if (c == '\n' || c == '\r' || c == '\t')
        {
            c = ' ';
        }
    }
    return line;
}

// The menus open at the moment, those of the menu bar and pop-up menus alike (wxEVT_MENU_OPEN and
// wxEVT_MENU_CLOSE of a wxWindow::PopupMenu go to the menu and its window, never to the frame), so that a
// test presses a menu's keys only once the menu is there to take them.
class MenuWatch : public wxEventFilter
{
public:
    MenuWatch() { wxEvtHandler::AddFilter(this); }
    ~MenuWatch() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_MENU_OPEN || type == wxEVT_MENU_CLOSE)
        {
            wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu();
            if (type == wxEVT_MENU_OPEN)
            {
                m_open.insert(menu);
            }
            else
            {
                m_open.erase(menu);
            }
        }
        return Event_Skip;
    }
    size_t GetOpenCount() const { return m_open.size(); }

private:
    std::set<const wxMenu*> m_open;
};

class Automation final : public tqAutomationHook
{
public:
    Automation(const std::string& path, CMainFrame* frame, std::function<void(std::ostream&)> dumpApplication)
        : m_path(path), m_frame(frame), m_dumpApplication(std::move(dumpApplication))
    {
        // A main-loop source of its own, not a toolkit timer: every tick of a toolkit timer wakes the
        // toolkit's idle pass over all windows, which would cost a program at rest more than all it
        // does itself. A tick wakes the idle pass only while commands wait.
        m_source = g_timeout_add(50, &Automation::OnTimeout, this);
    }
    ~Automation() { g_source_remove(m_source); }
    Automation(const Automation&) = delete;
    Automation& operator=(const Automation&) = delete;

    bool AnswersFileDialogs() const override { return true; }

    void NoteIdle() { m_idleSeen = true; }

    // What the file asked for before the program started, before the event loop runs.
    void RunFirstCommands() { Tick(); }

private:
    enum Outcome
    {
        DONE,
        WAIT
    };

    void ReadNewLines()
    {
        std::ifstream in(m_path, std::ios::binary);
        if (!in)
        {
            return;
        }
        in.seekg(std::streamoff(m_offset));
        std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t end = chunk.rfind('\n');
        if (end == std::string::npos)
        {
            return;
        }
        m_offset += end + 1;
        std::istringstream lines(chunk.substr(0, end + 1));
        for (std::string line; std::getline(lines, line);)
        {
            if (!line.empty())
            {
                m_queue.push_back(line);
            }
        }
    }

    static gboolean OnTimeout(gpointer self)
    {
        static_cast<Automation*>(self)->Poll();
        return G_SOURCE_CONTINUE;
    }

    void Poll()
    {
        ReadNewLines();
        if (m_queue.empty())
        {
            return;
        }
        Tick();
        wxTheApp->WakeUpIdle();
    }

    void Tick()
    {
        ReadNewLines();
        while (!m_queue.empty() && Run(splitTabs(m_queue.front())) == DONE)
        {
            m_queue.pop_front();
            m_started = false;
        }
    }

    typedef std::vector<std::string> Fields;

    Outcome Run(const Fields& fields)
    {
        typedef Outcome (Automation::*Verb)(const Fields&);
        static const struct
        {
            const char* name;
            Verb verb;
        } verbs[] = {
            {"command", &Automation::RunCommand},
            {"wait-idle", &Automation::RunWaitIdle},
            {"wait-frame", &Automation::RunWaitFrame},
            {"visual-select", &Automation::RunVisualSelect},
            {"object-dialog", &Automation::RunObjectDialog},
            {"sleep", &Automation::RunSleep},
            {"answer", &Automation::Answer},
            {"fill", &Automation::FillOnly},
            {"dump", &Automation::RunDump},
            {"grab", &Automation::RunGrab},
            {"screenshot", &Automation::RunScreenshot},
            {"quit", &Automation::RunQuit},
        };
        for (const auto& entry : verbs)
        {
            if (fields[0] == entry.name)
            {
                return (this->*entry.verb)(fields);
            }
        }
        std::fprintf(stderr, "automation: unknown command \"%s\"\n", fields[0].c_str());
        return DONE;
    }

    static std::string Argument(const Fields& fields)
    {
        return fields.size() > 1 ? fields[1] : std::string();
    }

    Outcome RunCommand(const Fields& fields)
    {
        wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, std::atoi(Argument(fields).c_str())));
        return DONE;
    }

    Outcome RunWaitIdle(const Fields&)
    {
        if (!m_started)
        {
            m_started = true;
            m_idleSeen = false;
            TakeInServerEvents();
        }
        return m_idleSeen ? DONE : WAIT;
    }

    Outcome RunWaitFrame(const Fields&)
    {
        const CTQGraphicsView* view = m_frame->GetActiveGraphicsView();
        return view != nullptr && view->GetScene()->GetFramesDrawn() > 0 ? DONE : WAIT;
    }

    Outcome RunVisualSelect(const Fields& fields)
    {
        if (CConnectionDoc* document = m_frame->GetActiveConnectionDoc())
        {
            const tqUint64 id = std::strtoull(Argument(fields).c_str(), nullptr, 0);
            if (CTQGraphicsView* view = m_frame->GetActiveGraphicsView())
            {
                view->SelectDisplayId(id);
            }
            // Ids the views do not show are selected too, as the object bars know them.
            document->SetSelectedObjectId(id);
        }
        return DONE;
    }

    Outcome RunObjectDialog(const Fields& fields)
    {
        // What a double-click on the shape does: select it, then open its dialog.
        if (CTQGraphicsView* view = m_frame->GetActiveGraphicsView())
        {
            view->SelectDisplayId(std::strtoull(Argument(fields).c_str(), nullptr, 0));
            view->CallAfter([view] { view->ShowDisplayObjectDialog(); });
        }
        return DONE;
    }

    Outcome RunSleep(const Fields& fields)
    {
        if (!m_started)
        {
            m_started = true;
            m_until = Clock::now() + std::chrono::milliseconds(std::atoi(Argument(fields).c_str()));
        }
        return Clock::now() >= m_until ? DONE : WAIT;
    }

    Outcome RunDump(const Fields& fields)
    {
        publish(Argument(fields), Dump());
        return DONE;
    }

    Outcome RunGrab(const Fields& fields)
    {
        if (CTQGraphicsView* view = m_frame->GetActiveGraphicsView())
        {
            view->GrabFrame(Argument(fields));
        }
        return DONE;
    }

    Outcome RunScreenshot(const Fields& fields)
    {
        Screenshot(Argument(fields));
        return DONE;
    }

    Outcome RunQuit(const Fields&)
    {
        // A person cannot close the frame under a modal dialog; the harness first cancels each, and
        // closes the frame only once every modal loop has returned: a frame closed from inside one
        // would be deleted by that loop's idle pass with the dialog still on its stack.
        if (wxDialog* dialog = tqModalGuard::Get().GetTopDialog())
        {
            if (dialog->IsModal())
            {
                dialog->EndModal(wxID_CANCEL);
            }
            return WAIT;
        }
        if (wxEventLoopBase::GetActive() != wxTheApp->GetMainLoop())
        {
            return WAIT;
        }
        m_frame->Close();
        return DONE;
    }

    // Takes in every event the X server has made for the program so far: XSync on the connection of
    // wxGetDisplayInfo, GDK's own, brings them into its queue, and GTK dispatches queued events before
    // wxWidgets sends wxEVT_IDLE. So the idle pass waited for comes after the pointer and keys that a test
    // sent before it asked to wait, however late the server delivered them.
    static void TakeInServerEvents()
    {
        const wxDisplayInfo display = wxGetDisplayInfo();
        if (display.type == wxDisplayX11 && display.dpy != nullptr)
        {
            XSync(static_cast<Display*>(display.dpy), False);
        }
    }

    static void FillFields(wxDialog* dialog, const std::vector<std::string>& fields, size_t first)
    {
        for (size_t i = first; i < fields.size(); ++i)
        {
            const size_t equals = fields[i].find('=');
            if (equals != std::string::npos)
            {
                Fill(dialog->FindWindow(std::atoi(fields[i].substr(0, equals).c_str())),
                     wxString::FromUTF8(fields[i].substr(equals + 1)));
            }
        }
    }

    Outcome FillOnly(const std::vector<std::string>& fields)
    {
        wxDialog* dialog = tqModalGuard::Get().GetTopDialog();
        if (dialog == nullptr || !dialog->IsShown())
        {
            return WAIT;
        }
        FillFields(dialog, fields, 1);
        return DONE;
    }

    Outcome Answer(const std::vector<std::string>& fields)
    {
        wxDialog* dialog = tqModalGuard::Get().GetTopDialog();
        if (dialog == nullptr || !dialog->IsShown())
        {
            return WAIT;
        }
        FillFields(dialog, fields, 2);
        const int buttonId = fields.size() > 1 ? std::atoi(fields[1].c_str()) : wxID_OK;
        wxWindow* button = dialog->FindWindow(buttonId);
        if (dynamic_cast<wxButton*>(button) != nullptr)
        {
            wxCommandEvent click(wxEVT_BUTTON, buttonId);
            click.SetEventObject(button);
            button->GetEventHandler()->AddPendingEvent(click);
        }
        else
        {
            dialog->EndModal(buttonId);
        }
        return DONE;
    }

    static void Fill(wxWindow* control, const wxString& text)
    {
        // A combo box entry is chosen as a click on it would choose it (with its selection event);
        // a text that is no entry is typed.
        if (wxComboBox* combo = dynamic_cast<wxComboBox*>(control))
        {
            const int entry =
                text.StartsWith("#") ? std::atoi(text.Mid(1).utf8_string().c_str()) : wxNOT_FOUND;
            if (entry >= 0 && unsigned(entry) < combo->GetCount())
            {
                combo->SetSelection(entry);
                wxCommandEvent chosen(wxEVT_COMBOBOX, combo->GetId());
                chosen.SetEventObject(combo);
                chosen.SetInt(entry);
                combo->GetEventHandler()->ProcessEvent(chosen);
            }
            else
            {
                combo->SetValue(text);
            }
        }
        else if (wxTextCtrl* edit = dynamic_cast<wxTextCtrl*>(control))
        {
            edit->ChangeValue(text);
        }
        else if (wxCheckBox* check = dynamic_cast<wxCheckBox*>(control))
        {
            check->SetValue(text == "1");
        }
        else if (wxChoice* choice = dynamic_cast<wxChoice*>(control))
        {
            choice->SetStringSelection(text);
        }
        // Sliders by value, radio buttons with 0/1, colour pickers by "#RRGGBB".
        else if (wxSlider* slider = dynamic_cast<wxSlider*>(control))
        {
            slider->SetValue(std::atoi(text.utf8_string().c_str()));
        }
        else if (wxRadioButton* radio = dynamic_cast<wxRadioButton*>(control))
        {
            radio->SetValue(text == "1");
        }
        // A colour is picked as the picker's own dialog picks it, with its change event.
        else if (wxColourPickerCtrl* picker = dynamic_cast<wxColourPickerCtrl*>(control))
        {
            picker->SetColour(wxColour(text));
            wxColourPickerEvent picked(picker, picker->GetId(), picker->GetColour());
            picker->GetEventHandler()->ProcessEvent(picked);
        }
    }

    std::string Dump()
    {
        const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        std::ostringstream out;
        m_frame->DumpState(out);
        if (const CTQGraphicsView* view = m_frame->GetActiveGraphicsView())
        {
            view->DumpState(out);
        }
        for (wxDialog* dialog : tqModalGuard::Get().GetDialogs())
        {
            out << "dialog\t" << oneLine(dialog->GetTitle());
            if (const wxMessageDialogBase* box = dynamic_cast<const wxMessageDialogBase*>(dialog))
            {
                out << '\t' << oneLine(box->GetMessage());
            }
            out << '\n';
            // Where the dialog stands on the screen.
            const wxRect rect = dialog->GetScreenRect();
            out << "dialogrect\t" << oneLine(dialog->GetTitle()) << '\t' << rect.x << '\t' << rect.y << '\t'
                << rect.width << '\t' << rect.height << '\n';
            DumpFields(out, dialog);
        }
        out << "menus\t" << m_menus.GetOpenCount() << '\n';
        m_dumpApplication(out);
        // What the lines above cost the program, without the wait for the automation's next tick.
        out << "dumpseconds\t"
            << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << '\n';
        return out.str();
    }

    // The values of a dialog's text fields, combo boxes and check boxes, by control id.
    static void DumpFields(std::ostream& out, wxWindow* parent)
    {
        for (wxWindow* child : parent->GetChildren())
        {
            if (wxStaticBox* box = dynamic_cast<wxStaticBox*>(child))
            {
                DumpFields(out, box); // the controls of a group box are its children
            }
            else if (wxSlider* slider = dynamic_cast<wxSlider*>(child))
            {
                out << "field\t" << slider->GetId() << '\t' << slider->GetValue() << '\n';
            }
            else if (wxRadioButton* radio = dynamic_cast<wxRadioButton*>(child))
            {
                out << "field\t" << radio->GetId() << '\t' << (radio->GetValue() ? 1 : 0) << '\n';
            }
            else if (wxColourPickerCtrl* picker = dynamic_cast<wxColourPickerCtrl*>(child))
            {
                out << "field\t" << picker->GetId() << '\t'
                    << oneLine(picker->GetColour().GetAsString(wxC2S_HTML_SYNTAX)) << '\n';
            }
            else if (wxTreeListCtrl* tree = dynamic_cast<wxTreeListCtrl*>(child))
            {
                DumpTreeList(out, tree);
            }
            else if (wxComboBox* combo = dynamic_cast<wxComboBox*>(child))
            {
                out << "field\t" << combo->GetId() << '\t' << oneLine(combo->GetValue());
                for (unsigned i = 0; i < combo->GetCount(); ++i)
                {
                    out << '\t' << oneLine(combo->GetString(i));
                }
                out << '\n';
            }
            else if (wxTextCtrl* edit = dynamic_cast<wxTextCtrl*>(child))
            {
                out << "field\t" << edit->GetId() << '\t' << oneLine(edit->GetValue()) << '\n';
            }
            else if (wxStaticText* label = dynamic_cast<wxStaticText*>(child);
                     label != nullptr && child->GetId() > 0)
            {
                // Texts with an id of their own are the dialog's content (legend rows, help text); both
                // line forms are written, as the harness's readers know one or the other.
                out << "text\t" << label->GetId() << '\t' << oneLine(label->GetLabel()) << '\n';
                out << "field\t" << label->GetId() << '\t' << oneLine(label->GetLabel()) << '\n';
            }
            else if (wxCheckBox* check = dynamic_cast<wxCheckBox*>(child))
            {
                out << "field\t" << check->GetId() << '\t' << (check->GetValue() ? 1 : 0) << '\n';
            }
            else if (wxButton* button = dynamic_cast<wxButton*>(child);
                     button != nullptr && button->GetId() > 0 &&
                     (button->GetId() < wxID_LOWEST || button->GetId() > wxID_HIGHEST))
            {
                // A button of the dialog's own (not OK or Cancel) whose text says what it does next, and
                // where a pointer finds it.
                out << "button\t" << button->GetId() << '\t' << oneLine(button->GetLabel()) << '\n';
                const wxRect at = button->GetScreenRect();
                out << "buttonrect\t" << button->GetId() << '\t' << at.x << '\t' << at.y << '\t' << at.width
                    << '\t' << at.height << '\n';
            }
        }
    }

    // A tree list's rows in depth-first order: "treeitem", the control's id, the text of the first
    // column, the check box (0 clear, 1 ticked, 2 undetermined), whether the row is selected and
    // whether it is the caret, and where the row stands on the screen (zeros for a row not shown).
    static void DumpTreeList(std::ostream& out, wxTreeListCtrl* tree)
    {
        wxDataViewCtrl* view = tree->GetDataView();
        const wxDataViewItem caret = view->GetCurrentItem();
        for (wxTreeListItem item = tree->GetFirstItem(); item.IsOk(); item = tree->GetNextItem(item))
        {
            const wxDataViewItem row(item.GetID());
            wxRect rect = view->GetItemRect(row, view->GetColumn(0));
            if (!rect.IsEmpty())
            {
                rect.SetPosition(view->ClientToScreen(rect.GetPosition()));
            }
            out << "treeitem\t" << tree->GetId() << '\t' << oneLine(tree->GetItemText(item)) << '\t'
                << int(tree->GetCheckedState(item)) << '\t' << (tree->IsSelected(item) ? 1 : 0) << '\t'
                << (row == caret ? 1 : 0) << '\t' << rect.x << '\t' << rect.y << '\t' << rect.width << '\t'
                << rect.height << '\n';
        }
    }

    void Screenshot(const std::string& path)
    {
        // Whatever waits to be painted, the open dialogs' included, is painted before the grab.
        for (wxWindow* window : wxTopLevelWindows)
        {
            if (window->IsShown())
            {
                window->Update();
            }
        }
        const wxImage image = tqX11Screen::Grab(m_frame->GetScreenRect());
        if (image.IsOk())
        {
            const std::string aside = path + ".part";
            if (image.SaveFile(wxString::FromUTF8(aside), wxBITMAP_TYPE_PNG))
            {
                std::rename(aside.c_str(), path.c_str());
            }
        }
    }

    std::string m_path;
    CMainFrame* m_frame;
    std::function<void(std::ostream&)> m_dumpApplication;
    MenuWatch m_menus;
    guint m_source = 0;
    size_t m_offset = 0;
    std::deque<std::string> m_queue;
    bool m_started = false;
    bool m_idleSeen = false;
    Clock::time_point m_until;
};

Automation* s_automation = nullptr;
} // namespace

void tqAutomation::StartFromEnvironment(CMainFrame* frame, std::function<void(std::ostream&)> dumpApplication)
{
    const char* path = std::getenv("LUMO_AUTOMATION");
    if (path != nullptr && path[0] != '\0' && s_automation == nullptr)
    {
        s_automation = new Automation(path, frame, std::move(dumpApplication));
        tqAutomationHook::Install(s_automation);
    }
}

void tqAutomation::OnStarted()
{
    if (s_automation != nullptr)
    {
        s_automation->RunFirstCommands();
    }
}

void tqAutomation::OnIdle()
{
    if (s_automation != nullptr)
    {
        s_automation->NoteIdle();
    }
}

void tqAutomation::Stop()
{
    tqAutomationHook::Install(nullptr);
    delete s_automation;
    s_automation = nullptr;
}
