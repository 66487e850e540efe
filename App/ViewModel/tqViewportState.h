#pragma once
// The records behind the 3-D view's viewports: the camera settings of a viewport state, the state itself
// (camera, navigation, followed remote camera, render switches) and a light. They outlive the window's
// viewports, which are rebuilt from them on every layout change, and they are what the profile keeps.

#include <string>

#include "Common/Base/tqBaseTypes.h"

// Fifteen 32-bit words, copied as a whole (the stored camera is a plain copy of the current one).
struct CameraBlock
{
    enum CameraModeFlags : tqUint16
    {
        CAMERA_MODE_FLY = 1,
        CAMERA_MODE_TRACKBALL = 2,
        CAMERA_MODE_TRACK_SELECTION = 4,
        CAMERA_MODE_TRACK_POI = 8, // meaningful with CAMERA_MODE_TRACK_SELECTION
        CAMERA_MODE_KEEP_RELATIVE = 16
    };

    float from[3] = {5.0f, 10.0f, 10.0f};
    float to[3] = {0.0f, 0.0f, 0.0f};
    float up[3] = {0.0f, 0.0f, 1.0f};
    float fov = 45.0f; // degrees
    float nearPlane = 1.0f;
    float farPlane = 1000.0f;
    // A bool in a word: perspective projection, else orthographic derived from the perspective set-up.
    tqUint32 perspective = 1;
    tqInt32 upAxis = 1; // 0 +X, 1 +Y, 2 +Z, 3 -X, 4 -Y, 5 -Z
    tqUint16 cameraMode = CAMERA_MODE_TRACKBALL | CAMERA_MODE_TRACK_POI;
    tqUint8 leftHanded = 0;
    tqUint8 invertFly = 0; // fly mode looks up and down inverted
};
static_assert(sizeof(CameraBlock) == 15 * 4, "the camera block is fifteen words");

struct ViewportState
{
    tqInt32 visibleIndex = -1; // the window viewport showing the state, -1 hidden
    CameraBlock current;
    CameraBlock stored; // Store Current Camera's copy; memory only
    tqBool userCameraActive = false;
    tqInt32 userCameraIndex = -1; // in the client's camera list; never saved
    std::string userCameraName;
    tqBool wireframe = false;
    tqBool showLights = true;
    tqBool flashlight = false;
    tqBool showGrid = true;
    tqBool showUnitAxis = true;
    tqBool showPointOfInterest = true;
    tqBool backfaceCulling = true;
    tqBool texture = false;
    tqBool additiveBlending = false;
    tqBool outlinedFaces = false;
};

struct LightSetting
{
    float position[3] = {0.0f, 0.0f, 0.0f};
    tqUint32 colour = 0xFFFFFF; // 0x00RRGGBB, unlike the background's 0x00BBGGRR
    tqBool enabled = false;
};
