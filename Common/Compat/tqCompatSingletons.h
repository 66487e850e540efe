#pragma once
// Links the start-up record of the version-conversion singleton (the version registry over the
// release tables and update steps of this library), whether or not the linker kept the file that
// registers it. Call, beside tqRegisterSerializeSingletons, before tqBaseSystem::init.

void tqRegisterCompatSingletons();
