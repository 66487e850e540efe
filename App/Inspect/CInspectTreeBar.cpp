/*
 * Shows remote objects in a tree: class groups on top, announced objects below them, and under an
 * object the ones its members point to. The client's callbacks drive it: an announcement adds an
 * item, a removal deletes it, and arriving data fills it in. Expanding or selecting an item
 * requests data that is not here yet and passes data that is here to the object bar.
 * m_objectItems, m_classItems and m_colours hold handles of tree items, so they have to change
 * together with the tree.
 */
#include "App/Inspect/CInspectTreeBar.h"

#include <vector>

#include <wx/menu.h>
#include <wx/sizer.h>

#include "App/Document/CConnectionDoc.h"
#include "App/Framework/tqMessageBox.h"
#include "App/Ids/Resource.h"
#include "App/Inspect/CInspectBarHost.h"
#include "App/Inspect/CInspectObjectBar.h"
#include "App/InspectModel/tqInspectImage.h"
#include "App/InspectModel/tqInspectTexts.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Lumo/Client/tqLumoClient.h"

namespace T = tqInspectTexts;

// What a tree item stands for. In a class group m_id is the class id, so m_group has to be checked
// before m_id is taken for an object. The tree control owns the data and deletes it with its item.
class CInspectTreeBar::ItemData : public wxTreeItemData
{
public:
    ItemData(bool group, tqUint64 id) : m_group(group), m_id(id) {}
    bool m_group;
    tqUint64 m_id; // the object's id; 0 for a null pointer
};

namespace
{
wxString wide(const std::string& text)
{
    return wxString::FromUTF8(text);
}

// A class descriptor is fetched by id like any other object's data, so this is null until it has
// arrived.
const tqClass* classObject(tqUint64 classId)
{
    return classId != 0 ? static_cast<const tqClass*>(tqLumoInspectGetDataPtr(classId)) : nullptr;
}
} // namespace

CInspectTreeBar::CInspectTreeBar(wxWindow* frame, CInspectBarHost& host, int id)
    : wxPanel(frame, id), m_frame(frame), m_host(host)
{
    m_tree =
        new wxTreeCtrl(this, ID_TREE, wxDefaultPosition, wxDefaultSize,
                       wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_THEME);
    // Hidden by wxTR_HIDE_ROOT, but needed as the parent of the class groups.
    m_tree->AddRoot("root");
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tree, 1, wxEXPAND);
    SetSizer(sizer);
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &CInspectTreeBar::OnSelChanged, this);
    m_tree->Bind(wxEVT_TREE_ITEM_EXPANDING, &CInspectTreeBar::OnItemExpanding, this);
    m_tree->Bind(wxEVT_CONTEXT_MENU, &CInspectTreeBar::OnContextMenu, this);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnFindVisualSelection(); }, ID_FIND_VISUAL_SELECTION);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnRequestAllTopLevels(); }, ID_REQUEST_ALL_TOP_LEVELS);
    // The callbacks are static functions, so the bar passes itself as the user pointer and they
    // cast it back.
    tqLumoSetInspectObjectCallback(&CInspectTreeBar::OnInspectObjectCallback, this);
    tqLumoSetInspectDataCallback(&CInspectTreeBar::OnInspectDataCallback, this);
}

CInspectTreeBar::~CInspectTreeBar()
{
    // The client must not call back with a pointer to a bar that is gone.
    tqLumoSetInspectObjectCallback(nullptr, nullptr);
    tqLumoSetInspectDataCallback(nullptr, nullptr);
}

void CInspectTreeBar::OnInspectObjectCallback(tqUint64 id, tqUint64 classId, tqBool added, void* user)
{
    CInspectTreeBar* self = static_cast<CInspectTreeBar*>(user);
    if (added)
    {
        self->AddObject(id, classId);
    }
    else
    {
        self->RemoveObject(id);
    }
}

void CInspectTreeBar::OnInspectDataCallback(tqUint64 id, void* data, void* user)
{
    static_cast<CInspectTreeBar*>(user)->OnObjectData(id, data);
}

// Null for an invalid item and for the root, which carries no data; callers check for it.
const CInspectTreeBar::ItemData* CInspectTreeBar::DataOf(const wxTreeItemId& item) const
{
    return item.IsOk() ? static_cast<const ItemData*>(m_tree->GetItemData(item)) : nullptr;
}

void CInspectTreeBar::SetItemColour(const wxTreeItemId& item, tqUint32 colour)
{
    m_tree->SetItemTextColour(item,
                              wxColour(T::colourRed(colour), T::colourGreen(colour), T::colourBlue(colour)));
    // DumpState reads the colour from here. The key is the item's handle, so the entry must go
    // when the item does, which ForgetItems and ClearTree see to.
    m_colours[item.GetID()] = colour;
}

void CInspectTreeBar::ClearTree()
{
    // The maps below hold handles of the items deleted here, so they are emptied with them.
    m_tree->DeleteChildren(m_tree->GetRootItem());
    m_objectItems.clear();
    m_classItems.clear();
    m_colours.clear();
}

// The first object of a class also creates the class's group. If the descriptor has not arrived,
// the group's text is made without a name, and OnObjectData sets it again later.
void CInspectTreeBar::AddObject(tqUint64 id, tqUint64 classId)
{
    auto group = m_classItems.find(classId);
    if (group == m_classItems.end())
    {
        const tqClass* klass = classObject(classId);
        const wxTreeItemId item = m_tree->AppendItem(
            m_tree->GetRootItem(), wide(T::groupText(klass != nullptr ? klass->getName() : nullptr, classId)),
            -1, -1, new ItemData(true, classId));
        m_tree->SetItemHasChildren(item, true);
        group = m_classItems.emplace(classId, item).first;
    }
    AddObjectItem(group->second, id, T::announcedText(id));
}

wxTreeItemId CInspectTreeBar::AddObjectItem(const wxTreeItemId& parent, tqUint64 id, const std::string& text)
{
    const wxTreeItemId item = m_tree->AppendItem(parent, wide(text), -1, -1, new ItemData(false, id));
    // Gives the item an expand button before it has children, so that the user can open it and
    // OnItemExpanding can fetch them. A null pointer has nothing to open.
    m_tree->SetItemHasChildren(item, id != 0);
    if (id != 0)
    {
        // A later item for the same object takes over; the earlier one stays in the tree.
        m_objectItems[id] = item;
    }
    return item;
}

// Describes an item whose data is here and adds a child for each reference found in its members.
// Needs data and the class descriptor, so callers check both first.
void CInspectTreeBar::FillObjectItem(const wxTreeItemId& item, tqUint64 id, void* data, const tqClass& klass)
{
    m_tree->SetItemText(item,
                        wide(T::filledText(m_tree->GetItemText(item).utf8_string(), klass.getName(), id)));
    SetItemColour(item, T::COLOUR_DESCRIBED);
    // Data can arrive many times for one object. Children that exist are kept, so a later arrival
    // renews only the text and colour and adds no duplicates.
    if (klass.getNumMembers() == 0 || m_tree->GetChildrenCount(item, false) > 0)
    {
        return;
    }
    const tqInspectImage image = tqInspectImageOf(id, data);
    const tqInspectIdOf idOf = tqInspectIdsOf(id);
    std::vector<tqInspectReference> references;
    for (int i = 0; i < klass.getNumMembers(); i++)
    {
        const tqClassMember& member = klass.getMember(i);
        // The member's offset leads to its place in the local copy; image carries the bounds and
        // idOf turns a stored pointer into an object id.
        tqInspectCollectReferences(image, static_cast<char*>(data) + member.getOffset(), member.getType(),
                                   member, idOf, references);
    }
    for (const tqInspectReference& reference : references)
    {
        AddObjectItem(
            item, reference.id,
            T::memberText(reference.member->getName(), T::typeText(*reference.member), reference.id));
    }
    if (references.empty())
    {
        // Takes the button away again, since it was set before the members were known.
        m_tree->SetItemHasChildren(item, false);
    }
}

// Drops an item and everything below it from the maps, children first. It must run before the tree
// deletes the items, because it walks them and reads their data.
void CInspectTreeBar::ForgetItems(const wxTreeItemId& item)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_tree->GetFirstChild(item, cookie); child.IsOk();
         child = m_tree->GetNextChild(item, cookie))
    {
        ForgetItems(child);
    }
    const ItemData* data = DataOf(item);
    if (data != nullptr && !data->m_group)
    {
        auto entry = m_objectItems.find(data->m_id);
        // The entry goes only if it still names this item. If object 7 stands in its group and
        // later also under another object, the entry names the later item, and forgetting the
        // group's item must leave it.
        if (entry != m_objectItems.end() && entry->second == item)
        {
            m_objectItems.erase(entry);
        }
    }
    m_colours.erase(item.GetID());
}

void CInspectTreeBar::RemoveObject(tqUint64 id)
{
    auto entry = m_objectItems.find(id);
    if (entry != m_objectItems.end())
    {
        // Copied because ForgetItems erases the entry, after which the iterator is no longer
        // valid.
        const wxTreeItemId item = entry->second;
        ForgetItems(item);
        m_objectItems.erase(id);
        m_tree->Delete(item);
    }
    // The object is gone, so the bar must not go on showing it.
    if (m_objectBar != nullptr && m_objectBar->GetShownId() == id)
    {
        m_objectBar->ClearGrid();
    }
}

// The id can be that of an object in the tree or of a class. Object data fills the item and renews
// the bar if it shows this object; class data gives the group its name.
void CInspectTreeBar::OnObjectData(tqUint64 id, void* data)
{
    auto entry = m_objectItems.find(id);
    if (entry != m_objectItems.end())
    {
        const tqUint64 classId = tqLumoInspectGetDataClassID(id);
        const tqClass* klass = classObject(classId);
        // Members are read only after tqLumoInspectMakeLive has succeeded for the class, here as
        // in OnSelChanged and OnItemExpanding.
        if (klass != nullptr && tqLumoInspectMakeLive(classId))
        {
            FillObjectItem(entry->second, id, data, *klass);
            if (m_objectBar != nullptr && m_objectBar->GetShownId() == id)
            {
                m_objectBar->RefreshValues(data);
            }
        }
        return;
    }
    auto group = m_classItems.find(id);
    if (group != m_classItems.end())
    {
        const tqClass* klass = classObject(id);
        if (klass != nullptr)
        {
            m_tree->SetItemText(group->second, wide(T::groupText(klass->getName(), id)));
        }
    }
}

void CInspectTreeBar::OnSelChanged(wxTreeEvent& event)
{
    event.Skip();
    const ItemData* item = DataOf(event.GetItem());
    // Class groups and null pointers have no object data to show.
    if (m_objectBar == nullptr || item == nullptr || item->m_group || item->m_id == 0)
    {
        return;
    }
    // The bar is opened even if the data still has to be requested.
    if (!m_host.IsBarVisible(ID_VIEW_OBJECT_DATA))
    {
        m_host.ShowBar(ID_VIEW_OBJECT_DATA);
    }
    const tqUint64 id = item->m_id;
    void* data = tqLumoInspectGetDataPtr(id);
    if (data == nullptr)
    {
        tqLumoInspectRequestData(id, false, false, false);
    }
    const tqUint64 classId = tqLumoInspectGetDataClassID(id);
    const tqClass* klass = classObject(classId);
    // data was read before the request, so for an object without a copy this is false and the bar
    // keeps what it showed.
    if (klass != nullptr && data != nullptr && tqLumoInspectMakeLive(classId))
    {
        m_objectBar->ShowObject(id, data, klass, m_tree->GetItemText(event.GetItem()).utf8_string());
    }
}

void CInspectTreeBar::OnItemExpanding(wxTreeEvent& event)
{
    const wxTreeItemId target = event.GetItem();
    const ItemData* item = DataOf(target);
    if (item == nullptr || item->m_group || item->m_id == 0)
    {
        return; // class groups simply open
    }
    const tqUint64 id = item->m_id;
    void* data = tqLumoInspectGetDataPtr(id);
    if (data == nullptr)
    {
        tqLumoInspectRequestData(id, false, false, false);
    }
    const tqUint64 classId = tqLumoInspectGetDataClassID(id);
    const tqClass* klass = classObject(classId);
    if (klass == nullptr || data == nullptr)
    {
        // The item is marked as waiting; FillObjectItem later replaces the mark through filledText
        // and the described colour.
        m_tree->SetItemText(target, wide(T::pendingText(m_tree->GetItemText(target).utf8_string())));
        SetItemColour(target, T::COLOUR_PENDING);
        return; // filled when the data arrives
    }
    if (tqLumoInspectMakeLive(classId))
    {
        // Nothing can be listed below such an object, so the button goes and the text says why.
        if (klass->getNumMembers() == 0)
        {
            m_tree->SetItemHasChildren(target, false);
            m_tree->SetItemText(target, T::noMembersText());
            SetItemColour(target, T::COLOUR_ERROR);
            return;
        }
        FillObjectItem(target, id, data, *klass);
        // An object already in the bar is not shown anew, which would rebuild its grid.
        if (m_objectBar != nullptr && m_objectBar->GetShownId() != id)
        {
            m_objectBar->ShowObject(id, data, klass, m_tree->GetItemText(target).utf8_string());
        }
    }
    // If this changes the selection, OnSelChanged runs for the item as well.
    m_tree->SelectItem(target);
}

void CInspectTreeBar::OnContextMenu(wxContextMenuEvent& event)
{
    wxMenu menu;
    menu.Append(ID_REQUEST_ALL_TOP_LEVELS, "&Request All Top Levels");
    menu.Append(ID_FIND_VISUAL_SELECTION, "Find the Visual &Selection");
    wxPoint at = event.GetPosition();
    // The event's position is in screen coordinates; a menu opened from the keyboard has
    // wxDefaultPosition and is put at the panel's corner.
    at = at == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(at);
    PopupMenu(&menu, at);
}

// Goes through the objects directly below the class groups and requests those without a local
// copy; members' objects further down are left out.
void CInspectTreeBar::OnRequestAllTopLevels()
{
    for (const auto& group : m_classItems)
    {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = m_tree->GetFirstChild(group.second, cookie); child.IsOk();
             child = m_tree->GetNextChild(group.second, cookie))
        {
            const ItemData* item = DataOf(child);
            if (item == nullptr || item->m_id == 0)
            {
                continue;
            }
            if (tqLumoInspectGetDataPtr(item->m_id) == nullptr)
            {
                tqLumoInspectRequestData(item->m_id, false, false, false);
            }
            const tqUint64 classId = tqLumoInspectGetDataClassID(item->m_id);
            // A class id of 0 means that the object's class is not known yet.
            if (classId != 0)
            {
                tqLumoInspectMakeLive(classId);
            }
        }
    }
}

// The item after this one in the tree's order, children first, whether shown or not.
static wxTreeItemId nextInOrder(const wxTreeCtrl& tree, const wxTreeItemId& item)
{
    wxTreeItemIdValue cookie;
    const wxTreeItemId child = tree.GetFirstChild(item, cookie);
    if (child.IsOk())
    {
        return child;
    }
    // Without children the next item is the nearest following sibling of the item or of one of its
    // ancestors. Reaching the root means the walk is over, and an invalid item is returned.
    for (wxTreeItemId at = item; at.IsOk() && at != tree.GetRootItem(); at = tree.GetItemParent(at))
    {
        const wxTreeItemId next = tree.GetNextSibling(at);
        if (next.IsOk())
        {
            return next;
        }
    }
    return wxTreeItemId();
}

// Tests start itself first and then goes to the end of the tree, without wrapping round to the
// items before it.
wxTreeItemId CInspectTreeBar::FindFrom(const wxTreeItemId& start, const std::string& text) const
{
    for (wxTreeItemId at = start; at.IsOk(); at = nextInOrder(*m_tree, at))
    {
        // The root is hidden, so its text must not count as a match.
        if (at != m_tree->GetRootItem() && T::containsNoCase(m_tree->GetItemText(at).utf8_string(), text))
        {
            return at;
        }
    }
    return wxTreeItemId();
}

void CInspectTreeBar::OnFindVisualSelection()
{
    // The graphics views' selection reaches the bar through the active document.
    CConnectionDoc* document = m_host.GetActiveConnectionDoc();
    if (document == nullptr)
    {
        return;
    }
    const tqUint64 selected = document->GetSelectedObjectId();
    // An id of 0 means no object is selected, which ends in the same message as a failed search.
    if (selected != 0)
    {
        const wxTreeItemId selection = m_tree->GetSelection();
        // The search begins at the selected item, or at the root when none is selected.
        const wxTreeItemId found =
            FindFrom(selection.IsOk() ? selection : m_tree->GetRootItem(), T::visualSelectionText(selected));
        if (found.IsOk())
        {
            m_tree->SelectItem(found);
            // Expanding can lead to OnItemExpanding, which fetches the object's data if it is
            // missing.
            m_tree->Expand(found);
            m_tree->EnsureVisible(found);
            return;
        }
    }
    tqMessageBox(T::NOT_FOUND_TEXT, T::NOT_FOUND_CAPTION, wxOK | wxICON_EXCLAMATION, m_frame);
}

// Writes a line for each item in the tree's order, collapsed ones included: depth, text, colour,
// whether it has children, is expanded and is selected, then its place on the screen.
void CInspectTreeBar::DumpState(std::ostream& out) const
{
    const wxTreeItemId root = m_tree->GetRootItem();
    for (wxTreeItemId at = nextInOrder(*m_tree, root); at.IsOk(); at = nextInOrder(*m_tree, at))
    {
        int depth = 0;
        // Counts the ancestors below the root, so a class group has depth 0 and an object directly
        // in it depth 1.
        for (wxTreeItemId up = m_tree->GetItemParent(at); up.IsOk() && up != root;
             up = m_tree->GetItemParent(up))
        {
            depth++;
        }
        const auto colour = m_colours.find(at.GetID());
        // Kept for items whose colour was never set; a stored 0xFF becomes "0x0000FF".
        char colourText[16] = "default";
        if (colour != m_colours.end())
        {
            std::snprintf(colourText, sizeof(colourText), "0x%.6X", unsigned(colour->second));
        }
        wxRect place;
        // With true the rectangle covers just the item's text, not the whole row. It stays all
        // zeros when the bar or the item is not shown.
        if (IsShownOnScreen() && m_tree->GetBoundingRect(at, place, true))
        {
            place.SetPosition(m_tree->ClientToScreen(place.GetPosition()));
        }
        out << "tree\t" << depth << '\t' << m_tree->GetItemText(at).utf8_string() << '\t' << colourText
            << '\t' << (m_tree->ItemHasChildren(at) ? 1 : 0) << '\t' << (m_tree->IsExpanded(at) ? 1 : 0)
            << '\t' << (m_tree->IsSelected(at) ? 1 : 0) << '\t' << place.x << '\t' << place.y << '\t'
            << place.width << '\t' << place.height << '\n';
    }
}
