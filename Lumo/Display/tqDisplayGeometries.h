#pragma once
// Every kind of display geometry.

#include "Lumo/Display/tqDisplayGeometry.h"
#include "Lumo/Display/Kinds/tqDisplayAABB.h"
#include "Lumo/Display/Kinds/tqDisplayBox.h"
#include "Lumo/Display/Kinds/tqDisplayCapsule.h"
#include "Lumo/Display/Kinds/tqDisplayCone.h"
#include "Lumo/Display/Kinds/tqDisplayConvex.h"
#include "Lumo/Display/Kinds/tqDisplayCylinder.h"
#include "Lumo/Display/Kinds/tqDisplayPlane.h"
#include "Lumo/Display/Kinds/tqDisplaySemiCircle.h"
#include "Lumo/Display/Kinds/tqDisplaySphere.h"
