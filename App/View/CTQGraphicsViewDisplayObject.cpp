// The display object dialog on the view's selection: what a double-click on a display object opens.

#include "App/Dialogs/CDisplayObjDlg.h"
#include "App/Display/CTQGDisplayHandler.h"
#include "App/Display/tqGraphicsViewScene.h"
#include "App/View/CTQGraphicsView.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Common/Window/tqgWindow.h"

void CTQGraphicsView::ShowDisplayObjectDialog()
{
    CTQGDisplayHandler* bridge = m_scene->GetDisplayHandler();
    tqgDisplayObject* object = bridge != nullptr ? bridge->GetSelectedObject() : nullptr;
    if (object == nullptr)
    {
        return;
    }
    CDisplayObjDlg dialog(this);
    dialog.object = object;
    dialog.displayWorld = m_scene->GetDisplayWorld();
    dialog.document = m_document;
    if (const CTQGDisplayHandler::Entry* entry = bridge->FindEntryByObject(object))
    {
        dialog.displayId = entry->m_id;
    }
    const tqgWindow* window = m_scene->GetWindow();
    const tqgViewport* viewport =
        window != nullptr ? window->getViewport(window->m_currentViewport) : nullptr;
    dialog.camera = viewport != nullptr ? viewport->m_camera : nullptr;
    // The frame loop stands still while the dialog runs; the reference only guards the object.
    object->addReference();
    dialog.ShowModal();
    object->removeReference();
}
