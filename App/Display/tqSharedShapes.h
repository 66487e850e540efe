#pragma once
// The drawn data of the display bridge's objects, shared between objects made from equal shapes. A
// simulation shows many bodies of one shape (a stack of equal boxes, a pile of equal spheres); each
// converted on its own would hold its own vertex and index buffers, which cost the renderer more
// than the rest of the object. Here the first object of a list of shapes is converted as usual and
// kept as a template; every later object of equal shapes is a copy of the template that shares its
// face sets (vertices, indices, device buffers) and has geometries and material face sets of its own,
// so that its material, transform, flags and lists stay its own as they would be.
//
// Shapes are equal when the conversion reads equal inputs from them: the centre and radius of a
// sphere, the corner positions and the triangles of any other kind's mesh. Nothing the program does
// after the conversion changes a face set, so a shared one shows the same on every object.
//
// A face set's reference count stops at 32767 and the set is then never freed: a template shares its
// face sets with SHARES_PER_TEMPLATE objects at most and is then replaced by a fresh conversion.
// Templates whose face sets nobody else holds any more are let go once their number has doubled.

#include <string>
#include <unordered_map>

#include "Common/Base/tqBaseTypes.h"

class tqDisplayGeometry;
class tqgDisplayContext;
class tqgDisplayObject;
template <typename T> class tqArray;

class tqSharedShapes
{
public:
    static constexpr tqInt32 SHARES_PER_TEMPLATE = 16384;

    explicit tqSharedShapes(tqgDisplayContext* context);
    // Releases the templates, under the context's lock (a last holder deletes device buffers).
    ~tqSharedShapes();
    tqSharedShapes(const tqSharedShapes&) = delete;
    tqSharedShapes& operator=(const tqSharedShapes&) = delete;

    // A new object with the conversion of every geometry (null entries and shapes that do not convert
    // left out), the identity transform and no material; the caller owns its one reference. Call
    // under the context's lock.
    tqgDisplayObject* makeObject(const tqArray<tqDisplayGeometry*>* geometries);
    // Lets every template go; the objects made from them keep what they share.
    void clear();
    tqInt32 getNumTemplates() const { return tqInt32(m_templates.size()); }

private:
    tqgDisplayObject* convert(const tqArray<tqDisplayGeometry*>* geometries) const;
    void releaseUnused();

    tqgDisplayContext* m_displayContext;
    // The conversion inputs of a list of shapes, as bytes, to its template (one reference each).
    std::unordered_map<std::string, tqgDisplayObject*> m_templates;
    size_t m_sweepAt;
};
