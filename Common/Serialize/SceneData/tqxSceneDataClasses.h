/*
 * Declares a reflection descriptor and a type-information record for each scene-data type, plus
 * two tables that gather them. Code that needs one type names its global directly, as the vertex
 * format chooser does with the vertex classes, while code that needs the whole set walks a table.
 * Everything is extern, so including this header defines nothing. A new type needs a descriptor, a
 * record and an entry at the same position in both tables.
 */
#pragma once
// Descriptors and type information of the scene-data types in the current release.

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Serialize/Util/tqTypeInfo.h"

extern tqClass tqxSceneClass;
extern tqClass tqxMeshUserChannelInfoClass;
extern tqClass tqxMeshClass;
extern tqClass tqxSkinBindingClass;
extern tqClass tqxTextureFileClass;
extern tqClass tqxTextureInplaceClass;
extern tqClass tqxMaterialTextureStageClass;
extern tqClass tqxMaterialClass;
extern tqClass tqxLightClass;
extern tqClass tqxCameraClass;
extern tqClass tqxNodeSelectionSetClass;
extern tqClass tqxNodeAnnotationDataClass;
extern tqClass tqxNodeClass;
extern tqClass tqxMeshSectionClass;
extern tqClass tqxAttributeHolderClass;
// The vertex layouts start here. tqxVertexFormatUtil picks among 17 of these 20 classes; where its
// table sets a texture coordinate limit, the number after the last T is twice the highest count
// accepted, so T6 takes up to three.
extern tqClass tqxVertexP4N4C1T2Class;
// Chosen for vertices without tangents, so this T4 means up to two texture coordinates, unlike the
// first T4 in tqxVertexP4N4T4B4T4Class.
extern tqClass tqxVertexP4N4T4Class;
extern tqClass tqxVertexP4N4C1T6Class;
extern tqClass tqxVertexP4N4C1T10Class;
extern tqClass tqxVertexP4N4T4B4C1T2Class;
extern tqClass tqxVertexP4N4T4B4T4Class;
extern tqClass tqxVertexP4N4T4B4C1T6Class;
extern tqClass tqxVertexP4N4T4B4C1T10Class;
// The three classes with a Q in their names have no row in the chooser's table, so
// chooseVertexClass never returns them.
extern tqClass tqxVertexP4N4W4I4C1Q2Class;
extern tqClass tqxVertexP4N4W4I4C1T4Class;
extern tqClass tqxVertexP4N4W4I4T2Class;
extern tqClass tqxVertexP4N4W4I4T6Class;
extern tqClass tqxVertexP4N4W4I4C1T8Class;
extern tqClass tqxVertexP4N4W4I4C1T12Class;
extern tqClass tqxVertexP4N4T4B4W4I4C1Q2Class;
extern tqClass tqxVertexP4N4T4B4W4I4Q4Class;
extern tqClass tqxVertexP4N4T4B4W4I4C1T4Class;
extern tqClass tqxVertexP4N4T4B4W4I4T6Class;
extern tqClass tqxVertexP4N4T4B4W4I4C1T8Class;
extern tqClass tqxVertexP4N4T4B4W4I4C1T12Class;
extern tqClass tqxIndexBufferClass;
extern tqClass tqxVertexBufferClass;
extern tqClass tqxAttributeGroupClass;
extern tqClass tqxVertexDescriptionElementDeclClass;
extern tqClass tqxVertexDescriptionClass;
extern tqClass tqxAttributeClass;

extern tqTypeInfo tqxSceneTypeInfo;
extern tqTypeInfo tqxMeshUserChannelInfoTypeInfo;
extern tqTypeInfo tqxMeshTypeInfo;
extern tqTypeInfo tqxSkinBindingTypeInfo;
extern tqTypeInfo tqxTextureFileTypeInfo;
extern tqTypeInfo tqxTextureInplaceTypeInfo;
extern tqTypeInfo tqxMaterialTextureStageTypeInfo;
extern tqTypeInfo tqxMaterialTypeInfo;
extern tqTypeInfo tqxLightTypeInfo;
extern tqTypeInfo tqxCameraTypeInfo;
extern tqTypeInfo tqxNodeSelectionSetTypeInfo;
extern tqTypeInfo tqxNodeAnnotationDataTypeInfo;
extern tqTypeInfo tqxNodeTypeInfo;
extern tqTypeInfo tqxMeshSectionTypeInfo;
extern tqTypeInfo tqxAttributeHolderTypeInfo;
extern tqTypeInfo tqxVertexP4N4C1T2TypeInfo;
extern tqTypeInfo tqxVertexP4N4T4TypeInfo;
extern tqTypeInfo tqxVertexP4N4C1T6TypeInfo;
extern tqTypeInfo tqxVertexP4N4C1T10TypeInfo;
extern tqTypeInfo tqxVertexP4N4T4B4C1T2TypeInfo;
extern tqTypeInfo tqxVertexP4N4T4B4T4TypeInfo;
extern tqTypeInfo tqxVertexP4N4T4B4C1T6TypeInfo;
extern tqTypeInfo tqxVertexP4N4T4B4C1T10TypeInfo;
extern tqTypeInfo tqxVertexP4N4W4I4C1Q2TypeInfo;
extern tqTypeInfo tqxVertexP4N4W4I4C1T4TypeInfo;
extern tqTypeInfo tqxVertexP4N4W4I4T2TypeInfo;
extern tqTypeInfo tqxVertexP4N4W4I4T6TypeInfo;
extern tqTypeInfo tqxVertexP4N4W4I4C1T8TypeInfo;
extern tqTypeInfo tqxVertexP4N4W4I4C1T12TypeInfo;
extern tqTypeInfo tqxVertexP4N4T4B4W4I4C1Q2TypeInfo;
extern tqTypeInfo tqxVertexP4N4T4B4W4I4Q4TypeInfo;
extern tqTypeInfo tqxVertexP4N4T4B4W4I4C1T4TypeInfo;
extern tqTypeInfo tqxVertexP4N4T4B4W4I4T6TypeInfo;
extern tqTypeInfo tqxVertexP4N4T4B4W4I4C1T8TypeInfo;
extern tqTypeInfo tqxVertexP4N4T4B4W4I4C1T12TypeInfo;
extern tqTypeInfo tqxIndexBufferTypeInfo;
extern tqTypeInfo tqxVertexBufferTypeInfo;
extern tqTypeInfo tqxAttributeGroupTypeInfo;
extern tqTypeInfo tqxVertexDescriptionElementDeclTypeInfo;
extern tqTypeInfo tqxVertexDescriptionTypeInfo;
extern tqTypeInfo tqxAttributeTypeInfo;

// The 41 scene-data classes and their type-information records, in the same order; both end with null.
extern const tqClass* const tqxSceneDataClasses[];
// The bound is left open, so sizeof cannot give the length and a loop must stop at the null. One
// index serves both tables.
extern const tqTypeInfo* const tqxSceneDataTypeInfos[];
