#pragma once
// Reading and writing the members of the client's local copy of a remote object, for the object tree
// and object data bars, without the toolkit.
//
// What a server sends is outside input. The copy is one block (the image) holding the object and the
// arrays and strings it owns, so an array's elements and a string's characters are read only where
// they lie wholly inside the image; what does not is shown up to that bound. Pointers to other objects
// hold host addresses of their images once the object is live; they are never followed here, only
// turned back into object ids by the caller's lookup. Embedded structs recurse at most MAX_DEPTH
// levels, so a struct class that refers to itself ends there, and a walk makes at most MAX_NODES items.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Common/Base/tqBaseTypes.h"

class tqClass;
class tqClassMember;

class tqInspectImage
{
public:
    enum
    {
        MAX_DEPTH = 16,
        MAX_NODES = 20000
    };

    tqInspectImage(const void* begin, tqInt32 size);

    bool contains(const void* address, size_t bytes) const;
    // Copies bytes from address when they lie inside; false (out untouched) otherwise.
    bool read(const void* address, void* out, size_t bytes) const;
    bool write(void* address, const void* value, size_t bytes) const;
    // The NUL-terminated text at address when all of it lies inside; false otherwise.
    bool readText(const void* address, std::string& out) const;
    // An array header (element pointer, then count) at address; count 0 when the header or the
    // elements leave the image; otherwise the count cut to the elements that lie inside.
    tqInt32 arrayCount(const void* address, int elementSize, const char*& elements) const;

private:
    const char* m_begin;
    size_t m_size;
};

// The object id of a pointer found in a live object (0 for a pointer that names no object).
typedef std::function<tqUint64(const void* pointer)> tqInspectIdOf;

struct tqInspectReference
{
    const tqClassMember* member;
    tqUint64 id;
};

// The objects one member value refers to, in member order: one entry per pointer and variant, also a
// null one; arrays give their elements', embedded structs their members'.
void tqInspectCollectReferences(const tqInspectImage& image, const void* address, int type,
                                const tqClassMember& member, const tqInspectIdOf& idOf,
                                std::vector<tqInspectReference>& out);

// One property grid item as the object data bar builds it.
struct tqInspectNode
{
    enum Kind
    {
        KIND_CATEGORY_TEXT, // a text item without value (compound members, variants)
        KIND_BOOL,
        KIND_INT,
        KIND_TEXT,
        KIND_FLOAT,
        KIND_VECTOR,
        KIND_HEX,
        KIND_ENUM,
        KIND_READONLY
    };

    Kind kind = KIND_CATEGORY_TEXT;
    int type = 0; // the member type the item shows
    std::string caption;
    std::string description;
    int itemId = 0;
    bool boolValue = false;
    tqInt64 intValue = 0;
    float floats[4] = {0, 0, 0, 0};
    tqUint32 hexValue = 0;
    std::string text;
    // Whether the item's array refreshes its elements against the count (arrays only).
    bool isArray = false;
    std::vector<std::string> choices;
    std::vector<tqInspectNode> children;
};

// The items of every member of klass (the class chain, root first) of the object at address.
std::vector<tqInspectNode> tqInspectBuildStruct(const tqInspectImage& image, const void* address,
                                                const tqClass& klass, const tqInspectIdOf& idOf);

// The value an edited item holds, by its kind.
struct tqInspectEdit
{
    bool boolValue = false;
    tqInt64 intValue = 0;
    float floats[4] = {0, 0, 0, 0};
    std::string text;
};

struct tqInspectWritten
{
    void* address = nullptr;
    int type = 0; // the type whose value bytes the client sends
};

// Writes the edited value of the item at path (member index, then child positions) into the object
// at data. False, with nothing written, for kinds that are not edited (pointers, strings, variants,
// not serialized), for a path that leaves the class or the image, or that ends above a value.
// 64-bit members take all 64 bits; an enum is written with its own size and sent as the integer type
// of that size, a quaternion as a vector, so that the value bytes reach the server.
bool tqInspectWriteEdited(const tqInspectImage& image, void* data, const tqClass& klass,
                          const std::vector<tqUint16>& path, const tqInspectEdit& value,
                          tqInspectWritten& written);
