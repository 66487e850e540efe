#pragma once
// The lights of a display world and the active set loaded into the hardware slots: the first active
// lights in list order, at most m_maxActiveLights of them. Each frame prepareLights makes this manager
// the shader context's light manager, loads the active set into slots 0 to n - 1 and switches the
// remaining slots off.
//
// computeActiveSet and prepareLights hold the manager's lock; the application changes lights under
// the display context's lock, and the display world takes this lock inside the context's.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Thread/tqCriticalSection.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqOstream;
class tqgDisplayContext;
class tqgLight;

class tqgLightManager : public tqgReferencedObject
{
public:
    enum
    {
        LOCK_SPIN_COUNT = 1000
    };

    // No lights; the active set may hold tqgMaxHardwareLights lights; ambient colour 0.2 grey.
    tqgLightManager();
    // Releases every light.
    ~tqgLightManager() override;

    // The shared creator, the same whichever back end is loaded.
    static tqgLightManager* create();
    static tqgLightManager* (*s_create)();

    void lock() { m_lock.enter(); }
    void unlock() { m_lock.leave(); }

    // Set or clear the active flag of m_lights[index]; an index outside the list does nothing.
    void enableLight(tqInt32 index);
    void disableLight(tqInt32 index);
    // The list index of a light, or -1.
    tqInt32 findLight(const tqgLight* light) const;

    // Rebuilds the active set from the list. point is where the application looks from; the choice
    // does not depend on it: the first active lights in list order win, so a light keeps its slot
    // from frame to frame while the lights before it do not change.
    void computeActiveSet(const float point[3]);
    void prepareLights(tqgDisplayContext* context);

    // The first active light that is not a point light, else the first active light; null without one.
    tqgLight* getShadowLight() const;

    // Appends count point lights of diffuse 1 / count on a ring about axis: the first at distance along
    // reference and axis at 45 degrees, the others turned about axis in equal steps.
    void addLightRing(float distance, const float axis[3], const float reference[3], tqInt32 count);

    // "[<lights>] lights  (<active> in active set).\n"
    void print(tqOstream& stream) const;

    tqArray<tqgLight*> m_lights;       // one reference each
    tqArray<tqgLight*> m_activeLights; // no references of their own
    tqInt32 m_maxActiveLights;
    float m_ambientColor[3];
    tqCriticalSection m_lock;
};
