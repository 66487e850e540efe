#pragma once
// Base of the back ends' billboards: one quad at a point, turned towards the viewer or held in a fixed
// orientation. The back ends draw it and give the fields their meaning; the library core keeps the
// defaults, the setters and the material.
//
// The quad is drawn through a material in every back end, so the slot holds a referenced tqgMaterial:
// a texture handed to the display context's material setter would be an object of the wrong class.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"

class tqgMaterial;

class tqgBillboardDisplayObject : public tqgDisplayObject
{
public:
    enum
    {
        BILLBOARD_FLAGS = 0x4300
    };

    // The display object's defaults, then flags 0x4300, status 3 and the defaults of the fields below.
    tqgBillboardDisplayObject();
    // Releases the material.
    ~tqgBillboardDisplayObject() override;

    // No back end gives it a meaning: 0.
    virtual tqInt32 reservedOperation(void* argument);

    void setPosition(const float position[4]);
    // Nine floats, row by row.
    void setOrientation(const float orientation[9]);
    void setColour(const float colour[4]);

    // The back end's creator.
    static tqgBillboardDisplayObject* (*s_create)();

    float m_position[4];       // (0, 0, 0, 1)
    float m_orientation[9];    // identity, row by row
    float m_colour[4];         // (1, 1, 1, 1)
    float m_size;              // 0
    float m_time;              // 0
    tqBool m_useShaders;       // true
    tqUint8 m_depthKind;       // 0
    tqUint8 m_blendKind;       // 1
    tqUint8 m_anchor;          // 0
    tqUint8 m_orientationMode; // 0
    tqgMaterial* m_material;   // one reference, or null
    tqUint32 m_reservedBillboardWord;
};
