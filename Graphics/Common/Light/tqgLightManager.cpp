#include "Graphics/Common/Light/tqgLightManager.h"

tqgLightManager* (*tqgLightManager::s_create)() = nullptr;

tqgLightManager::tqgLightManager() {}

tqgLightManager::~tqgLightManager() {}

tqgLightManager* tqgLightManager::create()
{
    return new tqgLightManager();
}
