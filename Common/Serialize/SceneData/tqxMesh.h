/*
 * A mesh leads to its sections, and each section to its vertex buffer, index buffers and material.
 * These are held by pointer, so sections can share them.
 */
#pragma once

#include "Common/Serialize/SceneData/tqxAttributeHolder.h"

struct tqxIndexBuffer;
struct tqxMaterial;
struct tqxVertexBuffer;

struct tqxMeshSection
{
    static const tqClass* staticClass();

    tqxVertexBuffer* m_vertexBuffer;
    tqxIndexBuffer** m_indexBuffers;
    tqInt32 m_numIndexBuffers;
    tqxMaterial* m_material;
    tqVariant* m_userChannels;
    tqInt32 m_numUserChannels;
};

struct tqxMeshUserChannelInfo : public tqxAttributeHolder
{
    static const tqClass* staticClass();

    const char* m_name;
    const char* m_className;
};

struct tqxMesh
{
    static const tqClass* staticClass();

    tqxMeshSection** m_sections;
    tqInt32 m_numSections;
    /* An array of records held by value, whereas m_sections is an array of pointers. */
    tqxMeshUserChannelInfo* m_userChannelInfos;
    tqInt32 m_numUserChannelInfos;
};
