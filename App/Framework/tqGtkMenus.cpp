/*
 * Reads and sets what GTK displays for wxWidgets menu items, by reaching the GTK widget behind
 * each item or title. Key texts come from the item's accelerator label, rectangles from the
 * widget's allocation, and a missing or unsuitable widget gives an empty text, false or no action.
 */
#include "App/Framework/tqGtkMenus.h"

#include <gtk/gtk.h>

#include <wx/defs.h>
#include <wx/menu.h>

namespace
{
// The label is the direct child of the menu item's widget; an item with another kind of child
// gives null.
GtkAccelLabel* accelLabel(const wxMenuItem* item)
{
    GtkWidget* widget = item != nullptr ? item->GetMenuItem() : nullptr;
    if (widget == nullptr || !GTK_IS_BIN(widget))
    {
        return nullptr;
    }
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
    return child != nullptr && GTK_IS_ACCEL_LABEL(child) ? GTK_ACCEL_LABEL(child) : nullptr;
}

// Search predicate for gtk_accel_group_find: matches by closure identity.
gboolean sameClosure(GtkAccelKey*, GClosure* closure, gpointer wanted)
{
    return closure == wanted;
}

// The key an accelerator bound through the item's accel group shows, as GTK itself looks it up.
bool boundKey(GtkAccelLabel* label, guint& key, GdkModifierType& modifiers)
{
    GClosure* closure = nullptr;
    // g_object_get hands out a new reference, which is why the closure is released at the end.
    g_object_get(label, "accel-closure", &closure, nullptr);
    if (closure == nullptr)
    {
        return false;
    }
    bool found = false;
    if (GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure))
    {
        const GtkAccelKey* bound = gtk_accel_group_find(group, sameClosure, closure);
        // A binding without the visible flag works but is not displayed, so it does not count.
        if (bound != nullptr && (bound->accel_flags & GTK_ACCEL_VISIBLE) != 0)
        {
            key = bound->accel_key;
            modifiers = bound->accel_mods;
            found = key != 0;
        }
    }
    g_closure_unref(closure);
    return found;
}

bool screenRect(GtkWidget* widget, wxRect& rect)
{
    if (widget == nullptr || !gtk_widget_get_mapped(widget))
    {
        return false;
    }
    GtkAllocation place;
    gtk_widget_get_allocation(widget, &place);
    GdkWindow* window = gtk_widget_get_window(widget);
    gint x = 0;
    gint y = 0;
    if (window == nullptr)
    {
        return false;
    }
    // The allocation is relative to the widget's GDK window, so the window's screen origin is
    // added: origin (200, 100) and allocation (10, 30) give (210, 130).
    gdk_window_get_origin(window, &x, &y);
    rect = wxRect(x + place.x, y + place.y, place.width, place.height);
    return true;
}

guint gdkKey(int keyCode)
{
    switch (keyCode)
    {
    case WXK_TAB:
        return GDK_KEY_Tab;
    default:
        // Only codes 1 to 127 are translated; function keys and other special wxWidgets codes lie
        // above and give 0, so ShowKeyText leaves the item unchanged.
        return keyCode > 0 && keyCode < 128 ? gdk_unicode_to_keyval(guint32(keyCode)) : 0;
    }
}
} // namespace

std::string tqGtkMenus::KeyText(const wxMenuItem* item)
{
    GtkAccelLabel* label = accelLabel(item);
    if (label == nullptr)
    {
        return std::string();
    }
    guint key = 0;
    GdkModifierType modifiers = GdkModifierType(0);
    gtk_accel_label_get_accel(label, &key, &modifiers);
    // A key set directly on the label, as ShowKeyText does, comes first; the bound accelerator is
    // asked only without one.
    if (key == 0 && !boundKey(label, key, modifiers))
    {
        return std::string();
    }
    gchar* text = gtk_accelerator_get_label(key, modifiers);
    const std::string shown = text != nullptr ? text : "";
    g_free(text);
    return shown;
}

void tqGtkMenus::ShowKeyText(wxMenuItem* item, int keyCode, int modifiers)
{
    GtkAccelLabel* label = accelLabel(item);
    const guint key = gdkKey(keyCode);
    if (label == nullptr || key == 0)
    {
        return;
    }
    guint mask = 0;
    mask |= (modifiers & wxMOD_CONTROL) != 0 ? GDK_CONTROL_MASK : 0;
    mask |= (modifiers & wxMOD_SHIFT) != 0 ? GDK_SHIFT_MASK : 0;
    mask |= (modifiers & wxMOD_ALT) != 0 ? GDK_MOD1_MASK : 0;
    gtk_accel_label_set_accel(label, key, GdkModifierType(mask));
}

bool tqGtkMenus::ItemScreenRect(const wxMenuItem* item, wxRect& rect)
{
    return item != nullptr && screenRect(item->GetMenuItem(), rect);
}

bool tqGtkMenus::TitleScreenRect(const wxMenu* menu, wxRect& rect)
{
    // A menu with a parent is a submenu and has no title in the bar.
    return menu != nullptr && menu->GetParent() == nullptr && screenRect(menu->m_owner, rect);
}
