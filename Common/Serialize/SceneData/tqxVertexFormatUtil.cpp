/*
 * Turns a list of requested vertex usages into a vertex class and the declarations that locate
 * each requested component in it. The list is first reduced to a bit mask and two counts, which
 * select a row of a fixed table. The chosen class is then walked member by member through
 * reflection, and member names decide the usage, so renaming a vertex member changes the result.
 * Members nobody asked for stay in the class but get no declaration.
 */
#include "Common/Serialize/SceneData/tqxVertexFormatUtil.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Serialize/SceneData/tqxSceneDataClasses.h"

namespace
{
typedef tqxVertexDescription D;

// Usages repeat, one entry per texture coordinate or colour, so the mask alone loses how many
// there are. For {1, 4, 32, 32} the mask is 37, with two texture coordinates and no colour.
struct RequestedUsages
{
    explicit RequestedUsages(const tqArray<tqUint32>& usages) : m_all(0), m_numTexCoords(0), m_numColors(0)
    {
        for (tqUint32 u : usages)
        {
            m_all |= u;
            m_numTexCoords += (u & D::TQX_DU_TEXCOORD) != 0 ? 1 : 0;
            m_numColors += (u & D::TQX_DU_COLOR) != 0 ? 1 : 0;
        }
    }

    tqUint32 m_all;
    int m_numTexCoords;
    int m_numColors;
};

enum ColorCondition
{
    ANY_COLOR,
    WITH_COLOR,
    WITHOUT_COLOR
};

// The first row of its group whose conditions hold gives the class. A texture coordinate limit of 0
// takes any number.
struct ClassChoice
{
    tqBool m_weights;
    tqBool m_tangents;
    ColorCondition m_color;
    int m_texCoordsBelow;
    const tqClass* m_class;
};

// Order matters within each weights and tangents pair, as the limits rise and are exclusive. With
// both set and three texture coordinates, no colour gives the T6 row (3 < 4), while a colour falls
// through to C1T8 (3 < 5). Each pair must end with an ANY_COLOR row of limit 0, so that some row
// always matches.
const ClassChoice s_classChoices[] = {
    {true, true, WITH_COLOR, 3, &tqxVertexP4N4T4B4W4I4C1T4Class},
    {true, true, WITHOUT_COLOR, 4, &tqxVertexP4N4T4B4W4I4T6Class},
    {true, true, ANY_COLOR, 5, &tqxVertexP4N4T4B4W4I4C1T8Class},
    {true, true, ANY_COLOR, 0, &tqxVertexP4N4T4B4W4I4C1T12Class},
    {true, false, WITH_COLOR, 3, &tqxVertexP4N4W4I4C1T4Class},
    {true, false, WITHOUT_COLOR, 2, &tqxVertexP4N4W4I4T2Class},
    {true, false, WITHOUT_COLOR, 4, &tqxVertexP4N4W4I4T6Class},
    {true, false, ANY_COLOR, 5, &tqxVertexP4N4W4I4C1T8Class},
    {true, false, ANY_COLOR, 0, &tqxVertexP4N4W4I4C1T12Class},
    {false, true, WITH_COLOR, 2, &tqxVertexP4N4T4B4C1T2Class},
    {false, true, WITHOUT_COLOR, 3, &tqxVertexP4N4T4B4T4Class},
    {false, true, ANY_COLOR, 4, &tqxVertexP4N4T4B4C1T6Class},
    {false, true, ANY_COLOR, 0, &tqxVertexP4N4T4B4C1T10Class},
    {false, false, WITH_COLOR, 2, &tqxVertexP4N4C1T2Class},
    {false, false, WITHOUT_COLOR, 3, &tqxVertexP4N4T4Class},
    {false, false, ANY_COLOR, 4, &tqxVertexP4N4C1T6Class},
    {false, false, ANY_COLOR, 0, &tqxVertexP4N4C1T10Class},
};

tqBool startsWith(const char* text, const char* prefix)
{
    return tqCharString::strNcmp(text, prefix, tqCharString::strLen(prefix)) == 0;
}
} // namespace

const tqClass* tqxVertexFormatUtil::chooseVertexClass(const tqArray<tqUint32>& usages,
                                                      tqArray<tqxVertexDescriptionElementDecl>& decls)
{
    const RequestedUsages r(usages);
    const int t = r.m_numTexCoords;
    const int c = r.m_numColors;
    const tqBool weights = (r.m_all & D::TQX_DU_BLENDWEIGHTS) != 0;
    const tqBool tangents = (r.m_all & D::TQX_DU_TANGENT) != 0;

    const tqClass* klass = nullptr;
    for (const ClassChoice& row : s_classChoices)
    {
        // The second comparison covers both remaining conditions: with c = 0, WITH_COLOR gives
        // true == false and fails, while WITHOUT_COLOR gives false == false and holds.
        const tqBool colorHolds = row.m_color == ANY_COLOR || (row.m_color == WITH_COLOR) == (c > 0);
        if (row.m_weights == weights && row.m_tangents == tangents && colorHolds &&
            (row.m_texCoordsBelow == 0 || t < row.m_texCoordsBelow))
        {
            klass = row.m_class;
            break;
        }
    }
    // The dereference relies on the catch-all row that closes each group.
    buildElementDecls(*klass, usages, decls);
    return klass;
}

const tqClass* tqxVertexFormatUtil::chooseVertexClass(const tqArray<tqUint32>& usages,
                                                      tqxVertexDescription& description)
{
    // Only m_decls is filled; m_stride keeps whatever the caller put there.
    return chooseVertexClass(usages, description.m_decls);
}

void tqxVertexFormatUtil::buildElementDecls(const tqClass& klass, const tqArray<tqUint32>& usages,
                                            tqArray<tqxVertexDescriptionElementDecl>& decls)
{
    const RequestedUsages r(usages);
    const int numMembers = klass.getNumMembers();
    decls.clear();
    // A member yields at most one declaration, so the member count is an upper bound.
    decls.reserve(numMembers);
    int numColorMembers = 0;
    int numTexCoordMembers = 0;
    for (int i = 0; i < numMembers; ++i)
    {
        const tqClassMember& m = klass.getMember(i);
        const char* name = m.getName();
        if (name == nullptr || tqCharString::strStr(name, "padding") != nullptr)
        {
            continue;
        }
        tqUint32 usage = 0;
        if (tqCharString::strCmp(name, "position") == 0)
        {
            usage = D::TQX_DU_POSITION;
        }
        else if (tqCharString::strCmp(name, "normal") == 0)
        {
            usage = D::TQX_DU_NORMAL;
        }
        else if (tqCharString::strCmp(name, "tangent") == 0)
        {
            usage = D::TQX_DU_TANGENT;
        }
        else if (tqCharString::strCmp(name, "binormal") == 0)
        {
            usage = D::TQX_DU_BINORMAL;
        }
        else if (startsWith(name, "diffuse"))
        {
            // Counts colour members as they pass, so the first ones in class order are used: with
            // one requested, a second gets usage 0 and is dropped.
            usage = ++numColorMembers <= r.m_numColors ? tqUint32(D::TQX_DU_COLOR) : 0;
        }
        else if (name[0] == 'w')
        {
            usage = D::TQX_DU_BLENDWEIGHTS;
        }
        else if (name[0] == 'i')
        {
            usage = D::TQX_DU_BLENDINDICES;
        }
        else if (name[0] == 'u')
        {
            usage = ++numTexCoordMembers <= r.m_numTexCoords ? tqUint32(D::TQX_DU_TEXCOORD) : 0;
        }
        // Drops unrecognised or surplus members as well as recognised ones that were not
        // requested. Only the current member is skipped, so the v after a dropped u is visited
        // next, matches no name and is dropped too.
        if (usage == 0 || (usage & r.m_all) == 0)
        {
            continue;
        }

        tqUint16 type = D::TQX_DT_NONE;
        switch (m.getType())
        {
        case tqClassMember::TYPE_VECTOR4:
            type = D::TQX_DT_FLOAT4;
            break;
        case tqClassMember::TYPE_REAL:
            type = D::TQX_DT_FLOAT2;
            i += 1; // u and v make one declaration
            break;
        case tqClassMember::TYPE_UINT32:
            type = D::TQX_DT_UINT32;
            break;
        case tqClassMember::TYPE_UINT8:
            type = D::TQX_DT_UINT8;
            // Together with the loop's own increment this moves on four members, so the group must
            // be four adjacent bytes, and its declaration takes the first one's offset.
            i += 3; // four bytes make one declaration
            break;
        default:
            break;
        }
        const tqxVertexDescriptionElementDecl decl = {tqUint32(m.getOffset()), type, tqUint16(usage)};
        decls.pushBack(decl);
    }
}
