#include "Graphics/Common/Light/tqgLightManager.h"
#include "Graphics/Common/Shader/tqgShaderCollection.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Graphics/Dx9/Loader/tqgDX9Loader.h"

void tqgDX9InstallCreators()
{
    // The shared rows: the core's own creators, the same ones the OpenGL loader installs. The back end's
    // own classes add their rows here as they join the library.
    tqgLightManager::s_create = tqgLightManager::create;
    tqgShaderCollection::s_create = tqgShaderCollection::create;
    tqgShaderContext::s_create = tqgShaderContext::create;
}
