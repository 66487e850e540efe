#pragma once
// The "Object Data" bar: the members of one remote object as a property grid in three categories,
// "Options" (the "Auto Update" switch), "Object Members" (built from the object's class) and "Object
// Class" (the class object itself, read with the descriptor of class descriptors). Values follow each
// arrival of the object's data; a member the user edits is written into the local copy and sent to the
// server.
//
// Each member item carries its index as item id (array elements their index, matrix columns theirs);
// an edit's path is the ids from the item up to its category. Everything is read from the local copy
// within its bounds (App/InspectModel/tqInspectImage.h).

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "App/InspectModel/tqInspectImage.h"
#include "Common/Base/tqBaseTypes.h"

class tqClass;
class wxPGProperty;
class wxPropertyGrid;
class wxPropertyGridEvent;

class CInspectObjectBar : public wxPanel
{
public:
    enum
    {
        ID_GRID = 254
    };

    CInspectObjectBar(wxWindow* parent, int id);

    void ShowObject(tqUint64 id, void* data, const tqClass* klass, const std::string& text);
    void RefreshValues(void* data);
    void ClearGrid();
    tqUint64 GetShownId() const { return m_shownId; }
    wxPropertyGrid* GetGrid() const { return m_grid; }

    // "grid<TAB>path<TAB>caption<TAB>value<TAB>description<TAB>x<TAB>y<TAB>w<TAB>h<TAB>splitter" for
    // every item, path the item ids joined by '/' after the category's name; the row's place on the
    // screen (zeros when not shown) and the value column's offset in it.
    void DumpState(std::ostream& out) const;

private:
    wxPGProperty* AddNode(wxPGProperty* parent, const tqInspectNode& node);
    void ApplyNode(wxPGProperty* item, const tqInspectNode& node);
    void OnGridSelected(wxPropertyGridEvent& event);
    void OnGridChanged(wxPropertyGridEvent& event);
    void SendEditedMember(const std::vector<tqUint16>& path, wxPGProperty* item);

    wxPropertyGrid* m_grid;
    tqUint64 m_shownId = 0;
    wxPGProperty* m_autoUpdateItem = nullptr;
    wxPGProperty* m_membersCategory = nullptr;
    wxPGProperty* m_selectedItem = nullptr;
    unsigned m_names = 0;
};

// The local copy of an object as the client holds it, with its bounds; an empty image without one.
tqInspectImage tqInspectImageOf(tqUint64 id, const void* data);
// How the pointers in an object's copy name other objects: until the object is live they hold the
// ids themselves, after that host addresses of the targets' copies.
tqInspectIdOf tqInspectIdsOf(tqUint64 objectId);
