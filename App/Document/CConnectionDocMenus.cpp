// The document's two dynamic menus and the viewers menu's command.

#include "App/Document/CConnectionDoc.h"
#include "Lumo/Client/tqLumoClient.h"
#include "Lumo/Handler/tqLumoCameraList.h"

void CConnectionDoc::BuildMenus()
{
    // Once per run, the viewers menu first: the user-cameras menu finds the View menu past it.
    if (!m_pluginMenu->IsBuilt())
    {
        m_pluginMenu->Build(m_frame);
    }
    if (!m_cameraMenu->IsBuilt())
    {
        m_cameraMenu->Build(m_frame);
    }
}

void CConnectionDoc::EmptyMenus()
{
    m_pluginMenu->RemoveAllItems();
    m_cameraMenu->RemoveAllItems();
}

// The client keeps its camera list over the fresh connection that a recording makes, so the server's
// cameras come again as updates, never as new cameras: their items come back from that list, at the
// positions (and so the commands) they had.
void CConnectionDoc::RefillCameraMenu()
{
    const tqArray<tqLumoCameraInfo*>* cameras = tqLumoGetCameraList();
    if (cameras == nullptr || !m_cameraMenu->IsBuilt())
    {
        return;
    }
    for (int i = 0; i < cameras->getSize(); ++i)
    {
        if (const tqLumoCameraInfo* camera = (*cameras)[i])
        {
            m_cameraMenu->AppendItem(camera->m_name, -1);
        }
    }
}

void CConnectionDoc::FlushMenus()
{
    // Both menus: a camera reported while a menu was open would otherwise stay queued for ever.
    m_pluginMenu->FlushPendingOperations();
    m_cameraMenu->FlushPendingOperations();
}

void CConnectionDoc::OnViewerMenu(tqUint32 position)
{
    if (!m_pluginMenu->IsInRange(position))
    {
        return;
    }
    if (tqLumoGetMovieState() == TQ_LUMO_MOVIE_PLAYING)
    {
        const tqBool checked = m_pluginMenu->IsChecked(position);
        tqLumoMovieViewerFilter(position, checked);
        m_pluginMenu->SetItemCheck(tqInt32(position), !checked);
        return;
    }
    tqUint8 active = 0;
    if (!tqLumoNetworkGetStateViewer(position, &active))
    {
        return;
    }
    if (active != 0)
    {
        m_pluginMenu->DeselectViewer(position);
    }
    else
    {
        m_pluginMenu->SelectViewer(position);
    }
}
