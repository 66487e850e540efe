#pragma once
// One light source. Its manager gives it a hardware slot each frame (hardwareIndex, -1 when it has
// none) and the back end's apply loads it into that slot. A light may also carry planar shadow
// projections: the display world draws the shadow casters once through each projection's matrix.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqgDisplayContext;
class tqgLightManager;

// A plane (a, b, c, d: a x + b y + c z + d = 0) and the column-major matrix that flattens points onto
// it as seen from the light.
struct tqgShadowProjection
{
    float m_plane[4];
    float m_matrix[16];
};

class tqgLight : public tqgReferencedObject
{
public:
    enum Type
    {
        TYPE_DIRECTIONAL = 0,
        TYPE_POINT = 1,
        TYPE_SPOT = 2
    };

    // Slot -1, active, every vector and colour zero, spot values zero, a point light, no projections.
    tqgLight();
    ~tqgLight() override;

    // Back end: loads the light into hardware slot m_hardwareIndex; nothing for a slot outside 0 to 7.
    virtual void apply(tqgDisplayContext* context) = 0;

    void markActive() { m_active = true; }
    void markInactive() { m_active = false; }
    // Marks the light active when it has no hardware slot.
    void activateIfUnassigned();
    // Switches this light off in the manager when it holds a hardware slot. The slot is a position in
    // the active set, not in the manager's list, so the light is found by itself in the list.
    void removeFromManager(tqgLightManager& manager);

    // Fills the record's matrix from its plane P and the homogeneous light position L (w 1 for a
    // point, 0 for a direction): element (r, c) = (P . L) delta(r, c) - L[r] P[c]. P . L takes all
    // four terms, d w included, so that every projected point lies on the plane.
    static void computePlanarShadow(tqgShadowProjection& record, const float lightPosition[4]);

    // The back end's creator; no argument.
    static tqgLight* (*s_create)();

    tqInt32 m_hardwareIndex;
    tqBool m_active;
    float m_position[3];
    float m_direction[3];
    float m_diffuse[3];
    float m_specular[3];
    float m_ambient[3];
    // Cone half-angles in degrees.
    float m_spotInner;
    float m_spotOuter;
    float m_spotExponent;
    tqUint16 m_type;
    tqArray<tqgShadowProjection> m_shadowProjections;
};

// The range a light is given when a device wants one: the square root of the largest finite float,
// less one (about 1.8446743e19), so that squaring it does not overflow.
extern const float tqgLightMaxRange;
