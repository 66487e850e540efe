#pragma once
// Picking in the 3-D view: the picking key grabs the nearer of a light bulb and a display object under
// the mouse in the current viewport. A grabbed bulb moves its light at the window depth it was grabbed
// at; a grabbed object becomes the selection and is dragged on the server through the pick messages,
// the start carrying the first dragged point (a press released without moving sends only the end).
//
// The pick holds a reference to the object it drags, and looks the object up in the bridge before
// each use: an object the server removes during a drag ends the drag, with its end message, instead
// of leaving the pick on a released object.

#include <functional>

#include "Common/Base/tqBaseTypes.h"

class tqGraphicsViewScene;
class tqgDisplayObject;
class tqgViewport;

class tqViewPicking
{
public:
    enum Kind
    {
        PICK_NOTHING = 0,
        PICK_LIGHT = 1,
        PICK_OBJECT = 2
    };

    // Where the pick messages go: the client's connection unless a test sets its own.
    struct Messages
    {
        std::function<void(tqUint64 id, const float point[3])> start;
        std::function<void(const float point[3])> drag;
        std::function<void()> end;
    };

    explicit tqViewPicking(tqGraphicsViewScene& scene);
    ~tqViewPicking();
    tqViewPicking(const tqViewPicking&) = delete;
    tqViewPicking& operator=(const tqViewPicking&) = delete;

    void SetMessages(Messages messages) { m_messages = std::move(messages); }

    // Picking key down, at the window's mouse position in its current viewport.
    void SelectObjectUnderCursor();
    // Mouse move.
    void UpdateMousePick();
    // Picking key up or right button up.
    void EndMousePick();
    // The display goes: the pick ends with its end message and lets its object go.
    void ReleaseDisplay() { EndMousePick(); }
    // Once per frame step: a dragged object that left the bridge ends the drag.
    void CheckPickTarget();

    // The pickers; each accepts only a hit nearer than best and then lowers best. (x, y) are window
    // pixels; the result goes to the pick fields and point.
    tqBool PickInViewport(tqgViewport* viewport, tqInt32 x, tqInt32 y, float point[3], float& best);
    tqBool PickLightBulb(tqgViewport* viewport, tqInt32 x, tqInt32 y, float point[3], float& best);
    // The light whose bulb the ray (origin, unit direction) meets first within best, or -1.
    tqInt32 RayCastLightBulbs(const float ray[6], tqgViewport* viewport, float& best);
    // Kind nothing, index -1, no target.
    void ClearResult();

    tqBool IsActive() const { return m_active; }
    tqInt32 GetKind() const { return m_kind; }
    tqInt32 GetIndex() const { return m_index; }
    tqgDisplayObject* GetObject() const { return m_object; }

private:
    void SetObject(tqgDisplayObject* object);
    tqBool ObjectStillShown() const;

    tqGraphicsViewScene& m_scene;
    Messages m_messages;
    tqInt32 m_kind = PICK_NOTHING;
    tqInt32 m_index = -1;
    tqgDisplayObject* m_object = nullptr; // kind 2; one reference
    float m_depth = 0.0f;
    tqBool m_active = false;
    tqBool m_started = false;
};
