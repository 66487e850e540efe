/*
 * Turns a list of shapes into a byte string and looks up a template by it; a miss converts the
 * list and stores the result, and either way the caller gets a clone. The reference counts of the
 * face sets tell how many holders share a template's data. They decide both when a full template
 * is replaced and which ones a sweep may drop. makeObject changes the map and the counts without
 * locking, so the caller's lock on the context has to cover the whole call.
 */
#include "App/Display/tqSharedShapes.h"

#include <algorithm>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Graphics/Common/Convert/tqgConvertDisplayGeometry.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContextLock.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Lumo/Display/Kinds/tqDisplaySphere.h"
#include "Lumo/Display/tqDisplayGeometry.h"
#include "Lumo/Display/tqTriangleGeometry.h"

namespace
{
// What a key starts each shape with.
enum ShapeTag : char
{
    TAG_NONE = 'n',    // a null entry
    TAG_SPHERE = 's',  // centre and radius
    TAG_NO_MESH = 'x', // a shape without a mesh: it does not convert
    TAG_MESH = 'm'     // counts, corner positions, triangles
};

// No sweep runs while fewer templates than this are held, however few are in use.
const size_t FIRST_SWEEP = 64;

// Keys compare by bytes, not by value: 0.0f and -0.0f give different keys, which costs a second
// template but no wrong match.
template <typename T> void append(std::string& key, const T& value)
{
    key.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// The tag comes first and a mesh states its counts before its data, so the strings of several
// shapes can be joined without one list reading like another. A sphere takes 17 bytes: the tag and
// four floats.
void appendShape(std::string& key, tqDisplayGeometry* geometry)
{
    if (geometry == nullptr)
    {
        key += TAG_NONE;
        return;
    }
    if (geometry->getType() == TQ_DISPLAY_GEOMETRY_SPHERE)
    {
        const tqDisplaySphere* sphere = static_cast<const tqDisplaySphere*>(geometry);
        const tqVector4& centre = sphere->getTransform().getTranslation();
        key += TAG_SPHERE;
        append(key, float(centre(0)));
        append(key, float(centre(1)));
        append(key, float(centre(2)));
        append(key, float(sphere->getRadius()));
        return;
    }
    // The conversion builds a missing mesh the same way; the mesh stays with the shape either way.
    if (geometry->getGeometry() == nullptr)
    {
        geometry->buildGeometry();
    }
    const tqTriangleGeometry* mesh = geometry->getGeometry();
    if (mesh == nullptr)
    {
        key += TAG_NO_MESH;
        return;
    }
    key += TAG_MESH;
    append(key, mesh->m_vertices.getSize());
    append(key, mesh->m_triangles.getSize());
    for (const tqVector4& corner : mesh->m_vertices)
    {
        // The conversion reads the first three components only.
        append(key, float(corner(0)));
        append(key, float(corner(1)));
        append(key, float(corner(2)));
    }
    // A triangle goes in whole, so a difference in any of its fields makes another key.
    for (const tqTriangleGeometry::Triangle& triangle : mesh->m_triangles)
    {
        append(key, triangle);
    }
}

// The most references any face set of the object has.
tqInt32 mostFaceSetReferences(const tqgDisplayObject* object)
{
    // Stays 0 for an object without face sets, so such a template never reaches the share limit
    // and goes at the next sweep.
    tqInt32 most = 0;
    for (tqInt32 i = 0; i < object->getNumGeometries(); ++i)
    {
        const tqgGeometry* geometry = object->getGeometry(i);
        for (const tqArray<tqgMaterialFaceSet*>* list :
             {&geometry->m_matSolidFaceSets, &geometry->m_matAlphaFaceSets})
        {
            for (const tqgMaterialFaceSet* entry : *list)
            {
                for (const tqgFaceSet* faceSet : entry->m_faceSets)
                {
                    most = std::max(most, faceSet->getReferenceCount());
                }
            }
        }
    }
    return most;
}
} // namespace

// The context is kept as a plain pointer and locked by clear(), so it must outlive the templates.
tqSharedShapes::tqSharedShapes(tqgDisplayContext* context) : m_displayContext(context), m_sweepAt(FIRST_SWEEP)
{
}

tqSharedShapes::~tqSharedShapes()
{
    clear();
}

tqgDisplayObject* tqSharedShapes::convert(const tqArray<tqDisplayGeometry*>* geometries) const
{
    tqgDisplayObject* object = tqgDisplayObject::s_create();
    for (tqInt32 i = 0; geometries != nullptr && i < geometries->getSize(); ++i)
    {
        tqDisplayGeometry* geometry = (*geometries)[i];
        tqgGeometry* converted =
            geometry != nullptr ? tqgConvertDisplayGeometry(geometry, m_displayContext, nullptr, 1.0f, false)
                                : nullptr;
        if (converted != nullptr)
        {
            object->addGeometry(converted);
            // The object holds the geometry from here on; without this release the conversion's
            // own reference would never be given up.
            converted->removeReference();
        }
    }
    return object;
}

tqgDisplayObject* tqSharedShapes::makeObject(const tqArray<tqDisplayGeometry*>* geometries)
{
    std::string key;
    // A null list leaves the key empty, as an empty list does, and both share one template without
    // geometries.
    for (tqInt32 i = 0; geometries != nullptr && i < geometries->getSize(); ++i)
    {
        appendShape(key, (*geometries)[i]);
    }
    auto found = m_templates.find(key);
    // The count includes the template's own reference and falls again as objects go, so the limit
    // is on living holders, not on copies ever made.
    if (found != m_templates.end() && mostFaceSetReferences(found->second) >= SHARES_PER_TEMPLATE)
    {
        // Objects made earlier keep the old face sets alive through their own references; only the
        // template goes.
        found->second->removeReference();
        m_templates.erase(found);
        found = m_templates.end();
    }
    if (found == m_templates.end())
    {
        // The sweep must run before the new template is stored: with only its own reference on its
        // face sets, the new one would be swept at once.
        releaseUnused();
        found = m_templates.emplace(std::move(key), convert(geometries)).first;
    }
    // The template itself stays untouched: every object is a copy with parts of its own.
    return found->second->clone(tqgDisplayObject::SHARE_FACE_SETS, m_displayContext);
}

void tqSharedShapes::releaseUnused()
{
    if (m_templates.size() < m_sweepAt)
    {
        return;
    }
    for (auto it = m_templates.begin(); it != m_templates.end();)
    {
        // At most one reference means that only the template itself still holds its face sets.
        if (mostFaceSetReferences(it->second) <= 1)
        {
            it->second->removeReference();
            it = m_templates.erase(it);
        }
        else
        {
            ++it;
        }
    }
    // The next sweep waits until the number left has doubled: 40 left give 80, while 10 left give
    // the minimum of 64. This keeps the cost of sweeping small per added template.
    m_sweepAt = std::max(FIRST_SWEEP, 2 * m_templates.size());
}

void tqSharedShapes::clear()
{
    // With no templates the context is not touched, so an object already cleared can be destroyed
    // without taking the lock.
    if (m_templates.empty())
    {
        return;
    }
    tqgDisplayContextLock lock(m_displayContext);
    for (auto& entry : m_templates)
    {
        entry.second->removeReference();
    }
    m_templates.clear();
    m_sweepAt = FIRST_SWEEP;
}
