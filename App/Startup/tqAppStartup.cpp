/*
 * Registers the singletons of each library first, since the base system creates them when it
 * starts, and returns that start's result.
 */
#include "App/Startup/tqAppStartup.h"

#include "Common/Compat/tqCompatSingletons.h"
#include "Common/Serialize/Util/tqBuiltinTypeRegistry.h"
#include "Graphics/Dx9/Window/tqgWindowManagerDX9PC.h"
#include "Graphics/Ogl/Window/tqgWindowManagerPC.h"
#include "Lumo/Client/tqLumoClient.h"

tqBool tqAppStartLibraries()
{
    tqRegisterSerializeSingletons();
    tqRegisterCompatSingletons();
    tqgRegisterWindowManagerDX9PC();
    tqgRegisterWindowManagerPC();
    return tqLumoInitBaseSystem();
}
