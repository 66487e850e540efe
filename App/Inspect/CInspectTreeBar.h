#pragma once
// The "Object Tree" bar: the objects the server announces for inspection, under one group per class,
// each expandable to the objects its members point to. Expanding an object asks the server for its
// data; selecting one shows it in the object data bar.
//
// Every item keeps the object's whole 64-bit id beside it (the item texts show only the low 32 bits),
// so objects whose id has bit 31 set, or more than 32 bits, behave like any other.

#include <ostream>
#include <string>
#include <unordered_map>

#include <wx/panel.h>
#include <wx/treectrl.h>

#include "App/Ids/Resource.h"
#include "Common/Base/tqBaseTypes.h"

class CInspectBarHost;
class CInspectObjectBar;
class tqClass;

class CInspectTreeBar : public wxPanel
{
public:
    enum
    {
        ID_TREE = ID_INSPECT_TREE,
        ID_MENU_INSPECT = ID_INSPECT_MENU,
        ID_FIND_VISUAL_SELECTION = ID_INSPECT_FIND_VISUAL_SELECTION,
        ID_REQUEST_ALL_TOP_LEVELS = ID_INSPECT_REQUEST_ALL_TOP_LEVELS
    };

    // Registers the client's object and data callbacks; the destructor takes them back.
    // The frame parents the bar and its message boxes (a floating bar is re-parented by the docking
    // manager); host is the same frame seen as what the bar asks of it.
    CInspectTreeBar(wxWindow* frame, CInspectBarHost& host, int id);
    ~CInspectTreeBar() override;

    void SetObjectBar(CInspectObjectBar* bar) { m_objectBar = bar; }
    wxTreeCtrl* GetTree() const { return m_tree; }

    void ClearTree();
    void AddObject(tqUint64 id, tqUint64 classId);
    void RemoveObject(tqUint64 id);
    void OnObjectData(tqUint64 id, void* data);

    void OnFindVisualSelection();
    void OnRequestAllTopLevels();

    // "tree<TAB>depth<TAB>text<TAB>colour<TAB>children<TAB>expanded<TAB>selected<TAB>x<TAB>y<TAB>w<TAB>h"
    // per item in order; colour is 0x00BBGGRR or "default"; the text's place on the screen, or zeros.
    void DumpState(std::ostream& out) const;

private:
    class ItemData;

    static void OnInspectObjectCallback(tqUint64 id, tqUint64 classId, tqBool added, void* user);
    static void OnInspectDataCallback(tqUint64 id, void* data, void* user);

    wxTreeItemId AddObjectItem(const wxTreeItemId& parent, tqUint64 id, const std::string& text);
    void FillObjectItem(const wxTreeItemId& item, tqUint64 id, void* data, const tqClass& klass);
    void SetItemColour(const wxTreeItemId& item, tqUint32 colour);
    void ForgetItems(const wxTreeItemId& item);
    const ItemData* DataOf(const wxTreeItemId& item) const;
    wxTreeItemId FindFrom(const wxTreeItemId& start, const std::string& text) const;

    void OnSelChanged(wxTreeEvent& event);
    void OnItemExpanding(wxTreeEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    wxWindow* m_frame;
    CInspectBarHost& m_host;
    wxTreeCtrl* m_tree;
    CInspectObjectBar* m_objectBar = nullptr;
    std::unordered_map<tqUint64, wxTreeItemId> m_objectItems;
    std::unordered_map<tqUint64, wxTreeItemId> m_classItems;
    std::unordered_map<void*, tqUint32> m_colours; // item -> colour set, for the dump
};
