#pragma once
// The keys and speeds of the view's mouse and fly controls, in the profile section "UserKeys".
// Keys are Windows virtual-key codes, the codes the view's key table uses.
//
// Loading checks each value: a key is one byte; a speed lies in [0, MAX_SPEED]. The movement dialog's
// sliders run from 1 to 100 and show a stored 0 or 500 at their limit, so such values load as they
// are; far beyond, one pixel of pointer travel throws the camera out of any scene.

#include "App/Settings/tqAppProfile.h"

struct UserKeySettings
{
    tqUint8 m_mousePick = 32;        // space
    tqUint8 m_mouseSecondary = 16;   // shift
    tqUint8 m_metaRequest = 77;      // 'M'
    tqUint8 m_flyStrafeRight = 68;   // 'D'
    tqUint8 m_flyStrafeLeft = 65;    // 'A'
    tqUint8 m_flyStrafeDown = 90;    // 'Z'
    tqUint8 m_flyStrafeUp = 81;      // 'Q'
    tqUint8 m_flyStrafeForward = 87; // 'W'
    tqUint8 m_flyStrafeBack = 83;    // 'S'
    tqUint8 m_speedIsAbsolute = 0;
    tqInt32 m_speedFlyMove = 10;
    tqInt32 m_speedFlyStrafe = 10;
    tqInt32 m_speedTrackPan = 10;
    tqInt32 m_speedTrackZoom = 10;

    static constexpr tqInt32 MAX_SPEED = 1000;

    void Load(tqAppProfile& profile);
    void Save(tqAppProfile& profile) const;
};
