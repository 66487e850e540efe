// The document's two dynamic menus and the viewers menu's command.

#include "App/Document/CConnectionDoc.h"
#include "Lumo/Client/tqLumoClient.h"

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
