/*
 * Shows one object's local copy as a property grid and sends the user's edits back. ShowObject
 * rebuilds the whole grid from the nodes of tqInspectBuildStruct, while RefreshValues builds the
 * nodes again and lays them over the existing items by position. An edit goes from OnGridChanged,
 * which works out the member's path, to SendEditedMember, which writes the local copy, sends the
 * member and refreshes the grid. The item pointers kept in the bar belong to the grid and hold
 * only until ClearGrid.
 */
#include "App/Inspect/CInspectObjectBar.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

#include "App/Inspect/CXTPropertyGridItems.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Serialize/Copier/tqClassOfClasses.h"
#include "Lumo/Client/tqLumoClientState.h"

namespace
{
wxString wide(const std::string& text)
{
    return wxString::FromUTF8(text);
}

// The client data pointer is not an address: AddNode stores the id itself in it, and this casts it
// back.
int itemIdOf(const wxPGProperty* item)
{
    return int(reinterpret_cast<intptr_t>(item->GetClientData()));
}

// Used both as the grid's look for unspecified values and as their text in DumpState, so the two
// agree.
const char* const s_oldData = "<old data>";
} // namespace

tqInspectImage tqInspectImageOf(tqUint64 id, const void* data)
{
    // The size is looked up by id, so it fits only the copy that the handler holds under that id.
    // Any other pointer gets an empty image instead of wrong bounds.
    if (g_lumoInspectHandler == nullptr || data == nullptr || g_lumoInspectHandler->getDataPtr(id) != data)
    {
        return tqInspectImage(nullptr, 0);
    }
    return tqInspectImage(data, g_lumoInspectHandler->getRegistry().getSize(id));
}

tqInspectIdOf tqInspectIdsOf(tqUint64 objectId)
{
    if (g_lumoInspectHandler != nullptr && g_lumoInspectHandler->isLiveObject(objectId))
    {
        return [](const void* pointer) { return tqLumoInspectGetID(pointer); };
    }
    return [](const void* pointer) { return tqUint64(reinterpret_cast<uintptr_t>(pointer)); };
}

CInspectObjectBar::CInspectObjectBar(wxWindow* parent, int id) : wxPanel(parent, id)
{
    m_grid = new wxPropertyGrid(this, ID_GRID, wxDefaultPosition, wxDefaultSize,
                                wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE);
    m_grid->SetUnspecifiedValueAppearance(wxPGCell(s_oldData));
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_grid, 1, wxEXPAND);
    SetSizer(sizer);
    m_grid->Bind(wxEVT_PG_SELECTED, &CInspectObjectBar::OnGridSelected, this);
    m_grid->Bind(wxEVT_PG_CHANGED, &CInspectObjectBar::OnGridChanged, this);
    ClearGrid();
}

// Clearing the grid destroys its items, so the pointers to them are reset here as well. m_names
// runs on, which keeps new item names different from earlier ones.
void CInspectObjectBar::ClearGrid()
{
    m_grid->Clear();
    m_shownId = 0;
    m_autoUpdateItem = nullptr;
    m_membersCategory = nullptr;
    m_selectedItem = nullptr;
}

// Adds the item for a node and then, by recursion, its children, in the order of node.children.
// ApplyNode relies on that order when it matches items to nodes.
wxPGProperty* CInspectObjectBar::AddNode(wxPGProperty* parent, const tqInspectNode& node)
{
    const wxString caption = wide(node.caption);
    // The grid looks properties up by name, and captions can repeat, so a running number serves as
    // the name.
    const wxString name = wxString::Format("i%u", ++m_names);
    wxPGProperty* item = nullptr;
    switch (node.kind)
    {
    case tqInspectNode::KIND_BOOL:
        item = new wxBoolProperty(caption, name, node.boolValue);
        break;
    case tqInspectNode::KIND_INT:
        item = new wxIntProperty(caption, name, wxLongLong(node.intValue));
        break;
    case tqInspectNode::KIND_FLOAT:
        item = new CXTPropertyGridItemFloat(caption, name, node.floats[0]);
        break;
    case tqInspectNode::KIND_VECTOR:
        item = new CXTPropertyGridItemVector(caption, name, node.floats);
        break;
    case tqInspectNode::KIND_HEX:
        item = new CXTPropertyGridItemHex(caption, name, node.hexValue);
        break;
    case tqInspectNode::KIND_ENUM:
    {
        wxArrayString choices;
        for (const std::string& choice : node.choices)
        {
            choices.Add(wide(choice));
        }
        item = new wxEditEnumProperty(caption, name, choices, wxArrayInt(), wide(node.text));
        break;
    }
    case tqInspectNode::KIND_TEXT:
    case tqInspectNode::KIND_READONLY:
        item = new wxStringProperty(caption, name, wide(node.text));
        break;
    default:
        item = new wxStringProperty(caption, name, wxString());
        break;
    }
    // The id that itemIdOf reads back; OnGridChanged builds an edit's path from these.
    item->SetClientData(reinterpret_cast<void*>(intptr_t(node.itemId)));
    item->SetHelpString(wide(node.description));
    // The item has to be in the grid before children can be appended under it.
    m_grid->AppendIn(parent, item);
    if (node.kind == tqInspectNode::KIND_READONLY)
    {
        item->ChangeFlag(wxPG_PROP_READONLY, true);
    }
    for (const tqInspectNode& child : node.children)
    {
        AddNode(item, child);
    }
    if (!node.children.empty())
    {
        item->ChangeFlag(wxPG_PROP_COLLAPSED, true);
    }
    return item;
}

// Rebuilds the grid for an object. Null data leaves "Object Members" empty, and a null class
// leaves "Object Class" empty too, but the categories are still made.
void CInspectObjectBar::ShowObject(tqUint64 id, void* data, const tqClass* klass, const std::string& text)
{
    tqBool autoUpdate = false;
    // The switch has to be read before ClearGrid drops its item; it stays on only when the same
    // object is shown again.
    if (id == m_shownId && m_autoUpdateItem != nullptr && m_autoUpdateItem->GetValue().GetBool())
    {
        tqLumoInspectRequestData(id, false, false, true);
        autoUpdate = true;
    }
    // Holds back repainting while the items are built; Thaw below must match it.
    m_grid->Freeze();
    ClearGrid();
    m_shownId = id;
    wxPGProperty* options = m_grid->Append(new wxPropertyCategory("Options", "options"));
    m_membersCategory = m_grid->Append(new wxPropertyCategory("Object Members", "members"));
    wxPGProperty* classCategory = m_grid->Append(new wxPropertyCategory("Object Class", "class"));
    m_autoUpdateItem = m_grid->AppendIn(options, new wxBoolProperty("Auto Update", "autoUpdate", autoUpdate));
    m_grid->SetPropertyAttribute(m_autoUpdateItem, wxPG_BOOL_USE_CHECKBOX, true);
    if (data != nullptr && klass != nullptr)
    {
        for (const tqInspectNode& node :
             tqInspectBuildStruct(tqInspectImageOf(id, data), data, *klass, tqInspectIdsOf(id)))
        {
            AddNode(m_membersCategory, node);
        }
        m_membersCategory->SetHelpString(wide(text));
    }
    if (klass != nullptr)
    {
        // The class descriptor is an object with an id and a copy of its own, so it is read the
        // same way as the data, only with the class of classes as its descriptor.
        const tqUint64 classId = tqLumoInspectGetDataClassID(id);
        for (const tqInspectNode& node : tqInspectBuildStruct(
                 tqInspectImageOf(classId, klass), klass, *tqGetClassOfClasses(), tqInspectIdsOf(classId)))
        {
            AddNode(classCategory, node);
        }
        classCategory->SetHelpString(wxString::FromUTF8(klass->getName() != nullptr ? klass->getName() : ""));
    }
    classCategory->ChangeFlag(wxPG_PROP_COLLAPSED, true);
    m_grid->Thaw();
    m_grid->RefreshGrid();
    m_grid->SelectProperty(m_membersCategory);
}

// Puts a node's new value into an existing item and goes on to the children by position. Item and
// node must come from the same member, since the node's kind decides which value is set.
void CInspectObjectBar::ApplyNode(wxPGProperty* item, const tqInspectNode& node)
{
    // The selected item may be under the user's hands, so an arrival of data does not overwrite it
    // or its children. SendEditedMember lifts this for its own refresh.
    if (item == m_selectedItem)
    {
        return;
    }
    switch (node.kind)
    {
    case tqInspectNode::KIND_BOOL:
        item->SetValue(node.boolValue);
        break;
    case tqInspectNode::KIND_INT:
        // wxVariant takes wxLongLong only through the WXVARIANT conversion.
        item->SetValue(WXVARIANT(wxLongLong(node.intValue)));
        break;
    case tqInspectNode::KIND_FLOAT:
        if (CXTPropertyGridItemFloat* value = dynamic_cast<CXTPropertyGridItemFloat*>(item))
        {
            value->SetFloat(node.floats[0]);
        }
        break;
    case tqInspectNode::KIND_VECTOR:
        if (CXTPropertyGridItemVector* value = dynamic_cast<CXTPropertyGridItemVector*>(item))
        {
            value->SetVector(node.floats);
        }
        return; // its components are its own
    case tqInspectNode::KIND_HEX:
        if (CXTPropertyGridItemHex* value = dynamic_cast<CXTPropertyGridItemHex*>(item))
        {
            value->SetNumber(node.hexValue);
        }
        break;
    case tqInspectNode::KIND_TEXT:
    case tqInspectNode::KIND_ENUM:
        item->SetValue(wide(node.text));
        break;
    case tqInspectNode::KIND_READONLY:
        item->ChangeFlag(wxPG_PROP_READONLY, true);
        break;
    default:
        break;
    }
    // A variant gets its own value alone; its children are not matched by position.
    if (node.type == tqClassMember::TYPE_VARIANT)
    {
        return;
    }
    // Taken before the loop, so elements added there are not counted. With 3 items and 5 array
    // nodes, items 0 to 2 are updated and 2 are added; with 2 nodes, item 2 turns into "<old
    // data>".
    const unsigned existing = item->GetChildCount();
    for (size_t i = 0; i < node.children.size(); i++)
    {
        if (i < existing)
        {
            ApplyNode(item->Item(unsigned(i)), node.children[i]);
        }
        else if (node.isArray)
        {
            AddNode(item, node.children[i]);
        }
    }
    // Elements past the current count stay, marked as no longer holding the object's data.
    for (unsigned i = unsigned(node.children.size()); node.isArray && i < existing; i++)
    {
        item->Item(i)->SetValueToUnspecified();
    }
}

// Needs the grid that ShowObject built, and does nothing when the class, the category or the data
// is missing. The items stay the same, so what is expanded or selected survives the refresh.
void CInspectObjectBar::RefreshValues(void* data)
{
    const tqUint64 classId = tqLumoInspectGetDataClassID(m_shownId);
    const tqClass* klass =
        classId != 0 ? static_cast<const tqClass*>(tqLumoInspectGetDataPtr(classId)) : nullptr;
    if (klass == nullptr || m_membersCategory == nullptr || data == nullptr)
    {
        return;
    }
    // Built again in full from the current copy; the position in this list ties a node to its item
    // in the category.
    const std::vector<tqInspectNode> nodes =
        tqInspectBuildStruct(tqInspectImageOf(m_shownId, data), data, *klass, tqInspectIdsOf(m_shownId));
    for (size_t i = 0; i < nodes.size() && i < m_membersCategory->GetChildCount(); i++)
    {
        ApplyNode(m_membersCategory->Item(unsigned(i)), nodes[i]);
    }
    m_grid->RefreshGrid();
}

void CInspectObjectBar::OnGridSelected(wxPropertyGridEvent& event)
{
    // Remembered so that ApplyNode leaves this item alone.
    m_selectedItem = event.GetProperty();
}

void CInspectObjectBar::OnGridChanged(wxPropertyGridEvent& event)
{
    wxPGProperty* item = event.GetProperty();
    if (item == nullptr)
    {
        return;
    }
    // The switch is no member of the object: its new state goes out with a data request instead of
    // an edit.
    if (item == m_autoUpdateItem)
    {
        tqLumoInspectRequestData(m_shownId, false, item->GetValue().GetBool(), true);
        return;
    }
    std::vector<tqUint16> path;
    wxPGProperty* at = item;
    while (at->GetParent() != nullptr && !at->IsCategory())
    {
        // The walk goes upwards, so ids are put in front and the path reads from the outermost
        // member inwards. Element 2 of the array at member index 5 gives {5, 2}.
        path.insert(path.begin(), tqUint16(itemIdOf(at)));
        at = at->GetParent();
    }
    // Edits outside "Object Members", such as those in the class descriptor, get an empty path and
    // are not sent.
    if (at != m_membersCategory)
    {
        path.clear();
    }
    if (!path.empty())
    {
        SendEditedMember(path, item);
    }
}

void CInspectObjectBar::SendEditedMember(const std::vector<tqUint16>& path, wxPGProperty* item)
{
    // Class and data are looked up anew for the edit, because the bar keeps only the object's id
    // and no pointer to the copy.
    const tqUint64 classId = tqLumoInspectGetDataClassID(m_shownId);
    const tqClass* klass = static_cast<const tqClass*>(tqLumoInspectGetDataPtr(classId));
    void* data = tqLumoInspectGetDataPtr(m_shownId);
    if (klass == nullptr || data == nullptr)
    {
        return;
    }
    // Filled with each form of the value that the item can give, since the member's type is not
    // looked up here. written receives the type and address when the write succeeds.
    tqInspectEdit value;
    // An integer item can hold its value as "long" or as "longlong", so both are handled.
    const wxVariant variant = item->GetValue();
    if (variant.GetType() == "bool")
    {
        value.boolValue = variant.GetBool();
    }
    else if (variant.GetType() == "longlong")
    {
        value.intValue = variant.GetLongLong().GetValue();
    }
    else if (variant.GetType() == "long")
    {
        value.intValue = variant.GetLong();
    }
    if (CXTPropertyGridItemFloat* number = dynamic_cast<CXTPropertyGridItemFloat*>(item))
    {
        value.floats[0] = number->GetFloat();
    }
    if (CXTPropertyGridItemVector* vector = dynamic_cast<CXTPropertyGridItemVector*>(item))
    {
        for (int i = 0; i < 4; i++)
        {
            value.floats[i] = vector->GetVector()[i];
        }
    }
    value.text = item->GetValueAsString().utf8_string();
    tqInspectWritten written;
    // The server is sent a member only after the write to the local copy succeeded, and the value
    // is taken from the address written there.
    if (tqInspectWriteEdited(tqInspectImageOf(m_shownId, data), data, *klass, path, value, written))
    {
        tqArray<tqUint16> memberPath;
        for (tqUint16 entry : path)
        {
            memberPath.pushBack(entry);
        }
        tqLumoInspectSendUpdatedMember(m_shownId, memberPath, written.type, written.address);
    }
    // The edited item shows what the local copy now holds, also when nothing was written.
    wxPGProperty* selected = m_selectedItem;
    // ApplyNode skips the selected item, which is usually the one just edited, so the selection is
    // forgotten during the refresh and put back afterwards.
    m_selectedItem = nullptr;
    RefreshValues(data);
    m_selectedItem = selected;
}

// Walks the items depth first with a stack of its own instead of recursion. Children are pushed
// last to first, so they come off the stack in the grid's order.
void CInspectObjectBar::DumpState(std::ostream& out) const
{
    out << "gridshown\t" << m_shownId << '\n';
    std::vector<std::pair<const wxPGProperty*, std::string>> stack;
    const wxPGProperty* root = m_grid->GetRoot();
    for (unsigned i = root->GetChildCount(); i-- > 0;)
    {
        stack.push_back({root->Item(i), root->Item(i)->GetLabel().utf8_string()});
    }
    while (!stack.empty())
    {
        // A copy, not a reference: pop_back destroys the entry while item and path are still
        // needed.
        const auto [item, path] = stack.back();
        stack.pop_back();
        const std::string value = item->IsCategory()           ? std::string()
                                  : item->IsValueUnspecified() ? std::string(s_oldData)
                                                               : item->GetValueAsString().utf8_string();
        wxRect place;
        if (IsShownOnScreen() && item->IsVisible())
        {
            place = m_grid->GetPropertyRect(item, item);
            // The property's rectangle is in the grid's unscrolled coordinates, so the scroll
            // offset is applied before the change to screen coordinates.
            place.SetPosition(m_grid->ClientToScreen(m_grid->CalcScrolledPosition(place.GetPosition())));
        }
        out << "grid\t" << path << '\t' << item->GetLabel().utf8_string() << '\t' << value << '\t'
            << item->GetHelpString().utf8_string() << '\t' << place.x << '\t' << place.y << '\t'
            << place.width << '\t' << place.height << '\t' << m_grid->GetSplitterPosition() << '\n';
        for (unsigned i = item->GetChildCount(); i-- > 0;)
        {
            // Below the category's name the path grows by item ids, for example "Object
            // Members/5/2".
            stack.push_back({item->Item(i), path + "/" + std::to_string(itemIdOf(item->Item(i)))});
        }
    }
}
