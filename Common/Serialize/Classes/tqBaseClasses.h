/*
 * Declares shared global tqClass objects, so that code can name a descriptor or take its address
 * without creating one. Each one used needs exactly one definition in the program; unless that is
 * constant-initialized, other files' static initializers may take its address but not rely on its
 * contents.
 */
#pragma once
// Descriptors of the base library's reflected types in the current release.

#include "Common/Base/Reflection/Class/tqClass.h"

extern tqClass tqClassClass;
extern tqClass tqLocalFrameClass;
extern tqClass tqLocalFrameGroupClass;
extern tqClass tqSimpleLocalFrameClass;
extern tqClass tqRangeRealAttributeClass;
extern tqClass tqRangeInt32AttributeClass;
extern tqClass tqUiAttributeClass;
extern tqClass tqGizmoAttributeClass;
extern tqClass tqModelerNodeTypeAttributeClass;
extern tqClass tqLinkAttributeClass;
extern tqClass tqSemanticsAttributeClass;
extern tqClass tqDescriptionAttributeClass;
extern tqClass tqArrayTypeAttributeClass;
extern tqClass tqDataObjectTypeAttributeClass;
extern tqClass tqDocumentationAttributeClass;
// tqMotionState embeds a tqSweptTransform by value, so resizing that struct also moves
// m_deltaAngle and the fields after it.
extern tqClass tqSweptTransformClass;
extern tqClass tqSphereClass;
extern tqClass tqMultiThreadCheckClass;
extern tqClass tqMotionStateClass;
extern tqClass tqMonitorStreamStringMapStringMapClass;
extern tqClass tqMonitorStreamStringMapClass;
extern tqClass tqMonitorStreamFrameInfoClass;
extern tqClass tqMonitorStreamColorTableColorPairClass;
extern tqClass tqMonitorStreamColorTableClass;
extern tqClass tqHalfClass;
extern tqClass tqCustomAttributesAttributeClass;
extern tqClass tqCustomAttributesClass;
extern tqClass tqContactPointMaterialClass;
extern tqClass tqContactPointClass;
extern tqClass tqColorClass;
extern tqClass tqClassMemberClass;
extern tqClass tqClassEnumItemClass;
extern tqClass tqClassEnumClass;
extern tqClass tqBitFieldClass;
extern tqClass tqAabbClass;
// With 4-byte words, m_min (12), m_expansionMin (3) and m_expansionShift (1) fill 16 bytes, so
// m_max starts at offset 16 and the struct takes 32.
extern tqClass tqAabbUint32Class;
extern tqClass tqReferencedObjectClass;
extern tqClass tqBaseObjectClass;
