#pragma once
// An object together with the descriptor of its class: the value of a TYPE_VARIANT member and the way an
// object whose type is known only at run time is passed around. Owns nothing.

#include "Common/Base/tqBaseTypes.h"

class tqClass;

class tqVariant
{
public:
    constexpr tqVariant() : m_object(nullptr), m_class(nullptr) {}
    constexpr tqVariant(void* object, const tqClass* klass) : m_object(object), m_class(klass) {}

    void* getObject() const { return m_object; }
    const tqClass* getClass() const { return m_class; }
    void setObject(void* object) { m_object = object; }
    void setClass(const tqClass* klass) { m_class = klass; }
    void set(void* object, const tqClass* klass)
    {
        m_object = object;
        m_class = klass;
    }

    void* m_object;
    const tqClass* m_class;
};

static_assert(sizeof(tqVariant) == 2 * sizeof(void*), "a variant is two words");
