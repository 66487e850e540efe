#pragma once
// One controller of the DirectInput layer over a pad device; made by the layer's CreateDevice.

#include <memory>

#include "Platform/Input/tqDirectInput8.h"
#include "Platform/Input/tqPadDevice.h"

// One reference for the caller; null for a null device.
IDirectInputDevice8A* tqCreateDirectInputDevice8(std::unique_ptr<tqPadDevice> device);
