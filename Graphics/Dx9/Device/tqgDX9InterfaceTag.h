#pragma once
// The tag by which a library says that it implements this device interface. A file that merely has the
// mapped name of a Direct3D or D3DX library is not enough: its entry points would be called through
// our interface, and a foreign one would crash the program. A library of ours exports the tag function
// under TQG_DX9_INTERFACE_TAG_SYMBOL, returning the version of the headers it was built with; the loader
// keeps a library only when the version matches its own.

#include "Common/Base/tqBaseTypes.h"

// Raised whenever a declaration of the interface headers changes shape.
constexpr tqUint32 TQG_DX9_INTERFACE_VERSION = 1;

#define TQG_DX9_INTERFACE_TAG_SYMBOL "tqgDX9InterfaceTag"

typedef tqUint32 (*tqgDX9InterfaceTagFunction)();
