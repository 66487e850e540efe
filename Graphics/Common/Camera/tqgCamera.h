#pragma once
// A look-at camera (from-point, to-point, up vector) with a perspective or orthographic projection and
// the matrices derived from them: view, projection, the inverse of projection times view (for
// unprojection, recomputed lazily) and the six frustum planes (for culling). Each viewport owns one;
// the back ends only load the matrices into the device (apply). Navigation (pan, dolly, orbit, turn,
// trackball) moves from, to and up and recomputes the view.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqgDisplayContext;
class tqgLight;

class tqgCamera : public tqgReferencedObject
{
public:
    enum ProjectionMode
    {
        PROJECTION_PERSPECTIVE = 1,
        PROJECTION_ORTHOGRAPHIC = 2,
        // An orthographic box that follows the perspective set-up and the from-to distance.
        PROJECTION_ORTHOGRAPHIC_FROM_PERSPECTIVE = 4
    };
    enum Handedness
    {
        RIGHT_HANDED = 1,
        LEFT_HANDED = 2
    };
    enum Plane
    {
        PLANE_TOP = 0,
        PLANE_BOTTOM,
        PLANE_LEFT,
        PLANE_RIGHT,
        PLANE_NEAR,
        PLANE_FAR,
        NUM_PLANES
    };

    // Perspective, right-handed, near 1, far 5000, aspect 4/3; up made perpendicular to the view
    // direction, then the projection and the view computed.
    tqgCamera(const float from[3], const float to[3], const float up[3], float fov);
    // Frees the buffer.
    ~tqgCamera() override;

    // Back end: loads the view and projection into the device.
    virtual void apply(tqgDisplayContext* context) = 0;
    virtual const float* getViewMatrix() { return m_view; }
    virtual const float* getProjectionMatrix() { return m_projection; }

    // The back end's creator: the camera from (4, 10, 2) to (0, 0, 0), up (0, 0, 1), fov 45.
    static tqgCamera* (*s_create)();

    void computePerspective(float fov, float aspect, float nearPlane, float farPlane);
    void computeOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    // The orthographic box that the perspective set-up sees at the to-point's distance, into the
    // ortho fields.
    void computeOrthoFromPerspective();
    // By projectionMode: perspective, ortho from the stored box, or (mode 4) the box from the
    // perspective set-up and then ortho; other modes do nothing.
    void computeProjection();
    void computeModelView(tqBool identity);

    // World point to window coordinates (origin bottom-left): out x, y, depth in 0..1.
    void project(const float point[3], tqInt32 width, tqInt32 height, float out[3]);
    void unProject(tqInt32 x, tqInt32 y, float depth, tqInt32 width, tqInt32 height, float out[3]);
    // The same in double precision throughout, without the cached inverse.
    void unProjectDouble(tqInt32 x, tqInt32 y, float depth, tqInt32 width, tqInt32 height, float out[3]);

    void updateFrustumPlanes();
    // False when the sphere lies wholly outside one of the planes.
    tqBool sphereInFrustum(const float centre[3], float radius);
    // Columns: two billboard axes, point - from, and the point; returns |point - from|.
    float computeBillboardMatrix(const float point[3], float out[16]);
    void getCameraToWorld(float out[16]);
    void computeInverseProjection(float out[16]);
    void updateInverseViewProjection();
    // view direction x up (right-handed) or up x view direction (left-handed); not normalised.
    void getRightVector(float out[3]);
    // The unit axis along the largest absolute component of up, with its sign.
    void getDominantUpAxis(float out[3]);

    // A new camera (one reference for the caller) that sees the box (minimum, then maximum) from the
    // light: orthographic for a directional light, perspective from the light's position otherwise.
    static tqgCamera* createShadowCamera(const tqgLight& light, const float box[6], tqBool tight,
                                         float extraNear, float extraFar);

    // Navigation; each recomputes the view, and the projection in mode 4.
    void pan(float dx, float dy, tqBool moveTo, tqBool scaleByDistance);
    void dolly(float amount, tqBool moveTo, tqBool proportional);
    // Turns from about to (orbit) or to about from (turn) by the angle about the axis.
    void orbit(float angle, const float axis[3], tqBool keepUp);
    void turn(float angle, const float axis[3], tqBool keepUp);
    void beginTrackball(tqInt32 width, tqInt32 height, tqInt32 x, tqInt32 y);
    void trackballRotate(tqInt32 width, tqInt32 height, tqInt32 x, tqInt32 y);
    // Fly-mode looking: yaw about up, then pitch about the right axis; the new to-point is taken only
    // while the view stays more than about 11.5 degrees from up. The caller recomputes the view.
    void flyLook(float yaw, float pitch);

    void setUp(const float up[3]);
    void setFrom(const float from[3]);
    void getFrom(float out[3]) const;
    // Makes up perpendicular to the view direction (and unit).
    void orthogonalizeUp();
    // normalise(to - from).
    void computeDirection(float out[3]) const;

    tqUint16 m_projectionMode;
    tqUint16 m_handedness;
    float m_from[3];
    float m_to[3];
    float m_up[3];
    float m_fov; // vertical, degrees
    float m_near;
    float m_far;
    float m_aspect; // width / height
    float m_orthoLeft;
    float m_orthoRight;
    float m_orthoTop;
    float m_orthoBottom;
    float m_orthoNear;
    float m_orthoFar;
    float m_trackballPoint[3];
    void* m_buffer; // thread memory, or null
    float m_view[16];
    float m_projection[16];
    tqBool m_viewDirty; // the inverse view-projection must be recomputed
    float m_inverseViewProjection[16];
    tqBool m_frustumDirty;
    // Top, bottom, left, right, near, far: outward unit normal (a, b, c) and d = normal . point on it.
    float m_frustumPlanes[NUM_PLANES][4];

private:
    void afterNavigation();
    void sphereTrackballPoint(tqInt32 width, tqInt32 height, tqInt32 x, tqInt32 y, float out[3]) const;
    void rotateAbout(float angle, const float axis[3], tqBool keepUp, tqBool aboutTo);
};
