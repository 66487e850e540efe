#pragma once
// How the shadow map's light camera looks at the scene, worked out once per frame: a matrix from world
// space into the map's clip space and one from the viewing camera's eye space there. Every window
// embeds one; the shadow-map pass hands it the viewing camera, the light and the world and asks it to
// compute, and the window's shadow getters read the results.
//
// Mode 1 takes the light camera the application chose. Every other mode fits it by perspective shadow
// mapping: a virtual camera is fitted around the shadow casters the viewing camera sees, the light is
// carried into that camera's post-perspective space (where it is a point, or a direction when it lies
// in the camera's z = 0 plane) and the light's view and projection are fitted there.
//
// Eye space is the left-handed one of the back end that draws shadow maps: the camera looks along +z.
// Used by the drawing thread under the display context's lock; no lock of its own.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"
#include "Graphics/Common/Shadow/tqgShadowFit.h"

class tqgCamera;
class tqgDisplayObject;
class tqgDisplayWorld;
class tqgLight;

class tqgShadowUtils : public tqgReferencedObject
{
public:
    enum
    {
        VIEW_MODE_SHADOW_CAMERA = 1
    };

    // Mode 0, no world, no shadow camera, identity matrices, depth ratio limit 4.
    tqgShadowUtils();
    // Releases the world and the shadow camera.
    ~tqgShadowUtils() override;

    void setShadowViewMode(tqUint16 mode) { m_shadowViewMode = mode; }
    // Referenced; null allowed.
    void setShadowCamera(tqgCamera* camera);
    // The viewing camera's view, projection, near and far, and the largest depth range of the fit.
    void setCameraMatrices(tqgCamera* camera, float maxDepthRange);
    // Toward the light: a point light's position normalised, else the light's direction negated.
    void setLight(const tqgLight* light);
    // Referenced; null releases the world.
    void setDisplayWorld(tqgDisplayWorld* world);
    // worldToShadow, eyeToShadow, shadowEye and shadowDistance. A frame without visible casters, or
    // mode 1 without a shadow camera, keeps the previous results.
    void computeShadowProjection();

    // What the window reports as its shadow view: in mode 1 the shadow camera's from-point and far
    // distance (its orthographic far when orthographic), else the fitted eye and distance.
    const float* getShadowViewPosition() const;
    float getShadowViewDistance() const;

    tqUint16 m_shadowViewMode;
    tqgDisplayWorld* m_displayWorld; // one reference, or null
    float m_cameraView[16];
    float m_cameraProjection[16];
    float m_lightVector[3];
    float m_shadowEye[3];
    float m_cameraNear;
    float m_cameraFar;
    float m_maxDepthRange;
    tqgCamera* m_shadowCamera; // one reference, or null
    float m_worldToShadow[16];
    float m_eyeToShadow[16];
    // Eye-space boxes of the casters in view or whose shadow can reach it, and of those in view; the
    // casters in the same order, without references. Emptied by every fit, storage kept.
    tqArray<tqgShadowBox> m_relevantBoxes;
    tqArray<tqgShadowBox> m_visibleBoxes;
    tqArray<tqgDisplayObject*> m_relevantCasters;
    tqArray<tqgDisplayObject*> m_visibleCasters;
    tqBool m_lightBehind;
    float m_fitNear;
    float m_fitFar;
    float m_shadowDistance;
    // Lower bound of fitFar / (fitFar - fitNear): a virtual camera whose depth range starts too close
    // to its eye wastes the map's precision on the near casters, so it is moved back.
    float m_depthRatioLimit;
    float m_depthShift;

    // The steps of computeShadowProjection, open to tests.
    void computeFromShadowCamera();
    void collectShadowCasters();

private:
    void appendCaster(tqgDisplayObject* object, const float worldBox[6], tqBool visible);
    // The light camera of a light that stays a direction in post-perspective space.
    void fitOrthographicLight(const float q[4], float lightView[16], float lightProjection[16]);
    void fitPerspectiveLight(const float q[4], const float eyeToPost[16], float lightView[16],
                             float lightProjection[16]);
};
