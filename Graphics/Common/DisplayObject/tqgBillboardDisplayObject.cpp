/*
 * Sets up and stores the data of a billboard, leaving its drawing to the back end that installs
 * s_create. The constructor gives every field a usable value, the setters copy caller arrays into
 * the object, and the destructor gives back the material reference.
 */
#include "Graphics/Common/DisplayObject/tqgBillboardDisplayObject.h"

#include <cstring>

#include "Graphics/Common/Material/tqgMaterial.h"

tqgBillboardDisplayObject* (*tqgBillboardDisplayObject::s_create)() = nullptr;

tqgBillboardDisplayObject::tqgBillboardDisplayObject()
    : m_position{0.0f, 0.0f, 0.0f, 1.0f},
      m_orientation{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}, m_colour{1.0f, 1.0f, 1.0f, 1.0f},
      m_size(0.0f), m_time(0.0f), m_useShaders(true), m_depthKind(0), m_blendKind(1), m_anchor(0),
      m_orientationMode(0), m_material(nullptr), m_reservedBillboardWord(0)
{
    m_flags |= BILLBOARD_FLAGS;
    // Set by hand because no geometry is added here; computeStatus would turn it back to 0 while
    // the three lists are empty.
    m_status = STATUS_MIXED;
}

tqgBillboardDisplayObject::~tqgBillboardDisplayObject()
{
    tqgReplaceReference(m_material, static_cast<tqgMaterial*>(nullptr));
}

tqInt32 tqgBillboardDisplayObject::reservedOperation(void*)
{
    return 0;
}

void tqgBillboardDisplayObject::setPosition(const float position[4])
{
    // The size is taken from the member array, 16 bytes, because the parameter is only a pointer.
    std::memcpy(m_position, position, sizeof(m_position));
}

void tqgBillboardDisplayObject::setOrientation(const float orientation[9])
{
    std::memcpy(m_orientation, orientation, sizeof(m_orientation));
}

void tqgBillboardDisplayObject::setColour(const float colour[4])
{
    std::memcpy(m_colour, colour, sizeof(m_colour));
}
