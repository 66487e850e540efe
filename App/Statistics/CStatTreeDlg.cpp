#include "App/Statistics/CStatTreeDlg.h"

#include <wx/clrpicker.h>
#include <wx/dataview.h>
#include <wx/sizer.h>

#include "App/Framework/tqColourConvert.h"
#include "App/Framework/tqX11Screen.h"
#include "App/Settings/tqAppProfile.h"
#include "App/Settings/tqWindowPlacement.h"

namespace
{
const char s_placementSection[] = "CStatTreeCtrlDlg";
const char s_placementValue[] = "Window Position";
} // namespace

CStatTreeDlg::CStatTreeDlg(wxWindow* parent, const tqMonitorStreamAnalyzer::Node* root,
                           const tqStatBarGroup& enabled, tqAppProfile& profile)
    : wxDialog(parent, 235, "Statistics", wxDefaultPosition, wxSize(460, 420),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_items(tqStatBuildTree(root, enabled)), m_profile(profile)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_tree =
        new wxTreeListCtrl(this, IDC_TREE, wxDefaultPosition, wxDefaultSize, wxTL_CHECKBOX | wxTL_MULTIPLE);
    m_tree->AppendColumn("Statistic", 400);
    top->Add(m_tree, 1, wxEXPAND | wxALL, 6);
    auto* side = new wxBoxSizer(wxVERTICAL);
    side->Add(new wxButton(this, wxID_OK, "OK"), 0, wxEXPAND | wxBOTTOM, 4);
    side->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxEXPAND | wxBOTTOM, 4);
    m_picker = new wxColourPickerCtrl(this, IDC_COLOUR, *wxBLACK);
    side->Add(m_picker, 0, wxEXPAND);
    top->Add(side, 0, wxALL, 6);
    SetSizer(top);

    if (root != nullptr)
    {
        const wxTreeListItem top_item = m_tree->AppendItem(
            m_tree->GetRootItem(), wxString::FromUTF8(root->m_name != nullptr ? root->m_name : ""));
        for (const tqStatTreeItem& item : m_items)
        {
            const wxTreeListItem parentItem = item.parent >= 0 ? m_treeItems[size_t(item.parent)] : top_item;
            const wxTreeListItem added = m_tree->AppendItem(parentItem, wxString::FromUTF8(item.text));
            m_tree->CheckItem(added, item.checked ? wxCHK_CHECKED : wxCHK_UNCHECKED);
            m_treeItems.push_back(added);
        }
        m_tree->Expand(top_item);
    }
    m_tree->Bind(wxEVT_TREELIST_SELECTION_CHANGED, &CStatTreeDlg::OnSelectionChanged, this);
    m_picker->Bind(wxEVT_COLOURPICKER_CHANGED, &CStatTreeDlg::OnColourChanged, this);
    Bind(wxEVT_CHAR_HOOK, &CStatTreeDlg::OnCharHook, this);

    RestorePlacement();
}

// The stored place is checked as the frame's is: a text that is no placement, or one on no monitor,
// is reported and forgotten, and the dialog opens where the toolkit puts it.
void CStatTreeDlg::RestorePlacement()
{
    const std::string text = m_profile.readText(s_placementSection, s_placementValue, std::string(),
                                                [](const std::string& stored) -> const char*
                                                {
                                                    tqWindowPlacement placement;
                                                    return placement.FromString(stored)
                                                               ? nullptr
                                                               : "not \"left top width height show\"";
                                                });
    tqWindowPlacement saved;
    if (!saved.FromString(text))
    {
        return;
    }
    const std::vector<tqScreenArea> monitors = tqX11Screen::GetMonitors();
    if (const char* reason = saved.Check(monitors))
    {
        const tqRegistryValue* stored = m_profile.find(s_placementSection, s_placementValue);
        m_profile.reportReplaced(
            s_placementSection, s_placementValue,
            (stored != nullptr ? tqAppProfile::describe(*stored) + ", " : std::string()) + reason,
            "the default place");
        m_profile.deleteValue(s_placementSection, s_placementValue);
        return;
    }
    const tqScreenArea area = saved.FitTo(monitors);
    SetSize(wxRect(area.x, area.y, area.width, area.height));
}

CStatTreeDlg::~CStatTreeDlg()
{
    const wxRect rect = GetRect();
    tqWindowPlacement placement;
    placement.m_left = rect.x;
    placement.m_top = rect.y;
    placement.m_width = rect.width;
    placement.m_height = rect.height;
    if (placement.m_width > 0 && placement.m_height > 0)
    {
        m_profile.writeString(s_placementSection, s_placementValue, placement.ToString());
    }
}

// Enter and Escape go to the control with the focus and never to the dialog, whose default button
// and cancel handling would close it.
void CStatTreeDlg::OnCharHook(wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_ESCAPE:
        break;
    default:
        event.Skip();
        break;
    }
}

int CStatTreeDlg::IndexOf(const wxTreeListItem& item) const
{
    for (size_t i = 0; i < m_treeItems.size(); ++i)
    {
        if (m_treeItems[i] == item)
        {
            return int(i);
        }
    }
    return -1;
}

// The caret is the row the keyboard stands on, where the last click or arrow key put it; with several
// rows selected it is the one that was selected last, and a Control-click that deselects a row leaves
// it on that row, unselected.
wxTreeListItem CStatTreeDlg::GetCaretItem() const
{
    const wxDataViewItem current = m_tree->GetDataView()->GetCurrentItem();
    return wxTreeListItem(static_cast<wxTreeListModelNode*>(current.GetID()));
}

// The picker shows the colour of the row the selection moved to, once it is selected.
void CStatTreeDlg::OnSelectionChanged(wxTreeListEvent&)
{
    const wxTreeListItem caret = GetCaretItem();
    const int index = IndexOf(caret);
    if (index >= 0 && m_tree->IsSelected(caret))
    {
        m_picker->SetColour(tqColourFromColorRef(m_items[size_t(index)].colour));
    }
}

// A picked colour goes to the caret's statistic alone, whatever else is selected.
void CStatTreeDlg::OnColourChanged(wxColourPickerEvent& event)
{
    const int index = IndexOf(GetCaretItem());
    if (index >= 0)
    {
        m_items[size_t(index)].colour = tqColorRefFromColour(event.GetColour());
    }
}

bool CStatTreeDlg::TransferDataFromWindow()
{
    for (size_t i = 0; i < m_treeItems.size(); ++i)
    {
        m_items[i].checked = m_tree->GetCheckedState(m_treeItems[i]) == wxCHK_CHECKED;
    }
    return true;
}
