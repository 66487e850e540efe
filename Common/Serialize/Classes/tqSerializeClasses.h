#pragma once
// Descriptors of the root-level container and the binary packfile headers in the current release.

#include "Common/Base/Reflection/Class/tqClass.h"

extern tqClass tqRootLevelContainerNamedVariantClass;
extern tqClass tqRootLevelContainerClass;
extern tqClass tqPackfileHeaderClass;
extern tqClass tqPackfileSectionHeaderClass;
