#pragma once
// All math types of the base library.

#include "Common/Base/Math/Scalar/tqMathFunctions.h"
#include "Common/Base/Math/Vector/tqVector4.h"
#include "Common/Base/Math/Quaternion/tqQuaternion.h"
#include "Common/Base/Math/Matrix/tqMatrix3.h"
#include "Common/Base/Math/Matrix/tqRotation.h"
#include "Common/Base/Math/Matrix/tqMatrix4.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Common/Base/Math/Transform/tqQsTransform.h"
#include "Common/Base/Math/Matrix/tqMatrixDecomposition.h"
