#pragma once
// "Statistics": the latest statistics tree of a bar's kind with a check box per statistic; the
// ticked ones, each with its colour, become the bar's enabled group. Several rows may be selected
// (Control- and Shift-click, Shift with the arrow keys); the colour picker shows and sets the colour
// of the caret's row, the one selected last. Neither Enter nor Escape closes it (only its buttons
// do), and it opens where it was last closed, as the profile section "CStatTreeCtrlDlg" keeps it.

#include <vector>

#include <wx/dialog.h>
#include <wx/treelist.h>

#include "App/Ids/Resource.h"
#include "App/StatisticsModel/tqStatDialogs.h"

class tqAppProfile;
class wxColourPickerCtrl;
class wxColourPickerEvent;

class CStatTreeDlg : public wxDialog
{
public:
    enum
    {
        IDC_TREE = IDC_STAT_TREE,
        IDC_COLOUR = IDC_STAT_TREE_COLOUR
    };

    // enabled: the names and colours to preset; the root may be null (an empty tree).
    CStatTreeDlg(wxWindow* parent, const tqMonitorStreamAnalyzer::Node* root, const tqStatBarGroup& enabled,
                 tqAppProfile& profile);
    // Stores the dialog's place.
    ~CStatTreeDlg() override;

    // The ticked statistics after OK, parents before children in tree order.
    tqStatBarGroup GetResult() const { return tqStatCollectChecked(m_items); }

    bool TransferDataFromWindow() override;

private:
    int IndexOf(const wxTreeListItem& item) const;
    wxTreeListItem GetCaretItem() const;
    void OnSelectionChanged(wxTreeListEvent& event);
    void OnColourChanged(wxColourPickerEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void RestorePlacement();

    std::vector<tqStatTreeItem> m_items;
    std::vector<wxTreeListItem> m_treeItems; // one per entry of m_items
    wxTreeListCtrl* m_tree = nullptr;
    wxColourPickerCtrl* m_picker = nullptr;
    tqAppProfile& m_profile;
};
