#pragma once
// A typed view of one member of an object whose type is known only through its class descriptor. The
// view is the member's address and its descriptor; it owns nothing. The typed accessors are the
// caller's statement of the member's type: they check neither the type nor the element index.
//
// Element i of a member lies i element sizes after element 0, with the element sizes of the host type
// table, which are also the sizes the structure layout gives these types under the host rules.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Math/Matrix/tqMatrix3.h"
#include "Common/Base/Math/Matrix/tqRotation.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Common/Base/Math/Vector/tqVector4.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"

class tqClass;

class tqMemberAccess
{
public:
    // The layout of a TYPE_SIMPLEARRAY member. Under the layout rules a simple array takes a pointer and
    // a 32-bit count with no tail padding, so the next member may start right after the count; copies
    // therefore assign the two fields one by one and never write the padding of this C++ struct.
    struct SimpleArray
    {
        SimpleArray(void* data, tqInt32 size) : m_data(data), m_size(size) {}
        SimpleArray(const SimpleArray& other) : m_data(other.m_data), m_size(other.m_size) {}
        SimpleArray& operator=(const SimpleArray& other)
        {
            m_data = other.m_data;
            m_size = other.m_size;
            return *this;
        }

        void* m_data;
        tqInt32 m_size;
    };

    // Host element sizes of the pointer-holding types.
    static constexpr int POINTER_STRIDE = tqClassMember::s_typeProperties[tqClassMember::TYPE_POINTER].m_size;
    static constexpr int CSTRING_STRIDE = tqClassMember::s_typeProperties[tqClassMember::TYPE_CSTRING].m_size;
    static constexpr int ULONG_STRIDE = tqClassMember::s_typeProperties[tqClassMember::TYPE_ULONG].m_size;
    static constexpr int SIMPLEARRAY_STRIDE =
        tqClassMember::s_typeProperties[tqClassMember::TYPE_SIMPLEARRAY].m_size;
    static constexpr int ARRAY_STRIDE = tqClassMember::s_typeProperties[tqClassMember::TYPE_ARRAY].m_size;
    static constexpr int VARIANT_STRIDE = tqClassMember::s_typeProperties[tqClassMember::TYPE_VARIANT].m_size;

    // Address = object + the member's offset.
    tqMemberAccess(void* object, const tqClassMember& member) { init(object, member); }
    // The member of that exact name in the variant's class chain (the first match from the root); an
    // invalid view when there is none.
    tqMemberAccess(const tqVariant& variant, const char* memberName)
    {
        initByName(variant.m_object, variant.m_class, memberName);
    }
    tqMemberAccess(void* object, const tqClass& klass, const char* memberName)
    {
        initByName(object, &klass, memberName);
    }
    tqMemberAccess(const tqMemberAccess& other) { copy(other); }
    tqMemberAccess& operator=(const tqMemberAccess& other)
    {
        copy(other);
        return *this;
    }

    void init(void* object, const tqClassMember& member);
    // A name the chain does not hold leaves address and member null. A found member of a null object
    // keeps the member but no address, so the view is not ok.
    void initByName(void* object, const tqClass* klass, const char* memberName);
    void copy(const tqMemberAccess& other)
    {
        m_address = other.m_address;
        m_member = other.m_member;
    }

    tqBool isOk() const { return m_address != nullptr; }
    const tqClassMember& getClassMember() const { return *m_member; }
    const tqClassMember* getClassMemberPointer() const { return m_member; }
    void* getAddress() const { return m_address; }

    // The member as a tqArray header (TYPE_ARRAY).
    template <typename T = char> tqArray<T>& asArray() const { return *static_cast<tqArray<T>*>(m_address); }
    // Start of the embedded object (TYPE_STRUCT).
    void* asStruct() const { return m_address; }
    // The embedded object with the member's class.
    tqVariant object() const
    {
        return tqVariant(m_address, m_member != nullptr ? m_member->m_class : nullptr);
    }
    // The view of a member of the embedded struct; invalid when this member has no class.
    tqMemberAccess member(const char* memberName) const;

    void*& asPointer(int i = 0) const { return element<void*>(i, POINTER_STRIDE); }
    char*& asCstring(int i = 0) const { return element<char*>(i, CSTRING_STRIDE); }
    tqBool& asBool(int i = 0) const { return element<tqBool>(i, 1); }
    tqReal& asReal(int i = 0) const { return element<tqReal>(i, 4); }
    tqInt32& asInt32(int i = 0) const { return element<tqInt32>(i, 4); }
    tqUint32& asUint32(int i = 0) const { return element<tqUint32>(i, 4); }
    tqInt64& asInt64(int i = 0) const { return element<tqInt64>(i, 8); }
    tqUint64& asUint64(int i = 0) const { return element<tqUint64>(i, 8); }
    tqUlong& asUlong(int i = 0) const { return element<tqUlong>(i, ULONG_STRIDE); }
    tqInt16& asInt16(int i = 0) const { return element<tqInt16>(i, 2); }
    tqUint16& asUint16(int i = 0) const { return element<tqUint16>(i, 2); }
    tqInt8& asInt8(int i = 0) const { return element<tqInt8>(i, 1); }
    tqUint8& asUint8(int i = 0) const { return element<tqUint8>(i, 1); }
    tqVector4& asVector4(int i = 0) const { return element<tqVector4>(i, 16); }
    tqMatrix3& asMatrix3(int i = 0) const { return element<tqMatrix3>(i, 48); }
    tqTransform& asTransform(int i = 0) const { return element<tqTransform>(i, 64); }
    tqRotation& asRotation(int i = 0) const { return element<tqRotation>(i, 48); }
    SimpleArray& asSimpleArray(int i = 0) const { return element<SimpleArray>(i, SIMPLEARRAY_STRIDE); }
    // Element i of a fixed-count array of tqArray headers.
    template <typename T = char> tqArray<T>& asArrayElement(int i = 0) const
    {
        return element<tqArray<T>>(i, ARRAY_STRIDE);
    }
    tqVariant& asVariant(int i = 0) const { return element<tqVariant>(i, VARIANT_STRIDE); }

private:
    template <typename T> T& element(int i, int stride) const
    {
        return *reinterpret_cast<T*>(static_cast<char*>(m_address) + std::ptrdiff_t(i) * stride);
    }

    void* m_address;
    const tqClassMember* m_member;
};

static_assert(sizeof(tqMatrix3) == 48 && sizeof(tqRotation) == 48 && sizeof(tqTransform) == 64 &&
                  sizeof(tqVector4) == 16,
              "math types have the sizes of the type table");
static_assert(tqMemberAccess::ARRAY_STRIDE == sizeof(tqArray<char>), "array headers follow the layout rule");
