#pragma once
// Members that only one of a step's two releases names. A step runs twice over an object with every
// member filled: once as it is, once with its gone members (the old members that the new class lacks by
// name) set back to their defaults. The new members (those the old class lacks) that hold their default
// after the second run are those that no other input reaches; after the first run, those that differ
// from their default were carried over from the gone members. Embedded structs and arrays of structs
// that both releases name are walked too, the first element of an array standing for all of them; the
// path of a member names the structs it lies in.

#include <algorithm>
#include <string>
#include <vector>

#include "Compat/Support/tqMemberSweep.h"

namespace tqMemberPairs
{
typedef tqClassMember M;

// Members that files never hold, or that hold nothing a conversion could carry.
inline bool holdsNoFileValue(const tqClassMember& m)
{
    const int type = m.m_type;
    return (m.m_flags & M::SERIALIZE_IGNORED) != 0 || type == M::TYPE_FUNCTIONPOINTER ||
           type == M::TYPE_VARIANT || type == M::TYPE_ZERO || type == M::TYPE_INPLACEARRAY ||
           type == M::TYPE_HOMOGENEOUSARRAY || type == M::TYPE_VOID;
}

// Whether the new class's member i is one that the old class does not name.
inline bool isNewMember(const tqClass& oldClass, const tqClass& newClass, int i)
{
    const tqClassMember& t = newClass.getMember(i);
    return !holdsNoFileValue(t) && oldClass.getMemberIndexByName(t.getName()) < 0;
}

// The struct classes of a member that both releases name, when the walk goes into it.
inline bool walksInto(const tqClassMember& s, const tqClassMember& t)
{
    if (s.m_class == nullptr || t.m_class == nullptr || holdsNoFileValue(s) || holdsNoFileValue(t))
    {
        return false;
    }
    const bool structs = s.m_type == M::TYPE_STRUCT && t.m_type == M::TYPE_STRUCT;
    const bool arrays = tqMemberSweep::isArray(s.m_type) && tqMemberSweep::isArray(t.m_type) &&
                        s.m_subtype == M::TYPE_STRUCT && t.m_subtype == M::TYPE_STRUCT &&
                        tqMemberSweep::countOf(s) == 1 && tqMemberSweep::countOf(t) == 1;
    return structs || arrays;
}

// The address of the first element of a struct or array-of-structs member at p; null for an empty array.
inline char* firstElement(char* p, const tqClassMember& m)
{
    return m.m_type == M::TYPE_STRUCT ? p : const_cast<char*>(tqMemberSweep::arrayData(p));
}

// Writes the declared default of member i of klass at object (zeros where it has none; struct members
// member by member).
inline void resetMember(char* object, const tqClass& klass, int i, int depth)
{
    const tqClassMember& m = klass.getMember(i);
    char* p = object + m.getOffset();
    if (m.m_type == M::TYPE_STRUCT && m.m_class != nullptr && depth < tqMemberSweep::MAX_DEPTH)
    {
        for (int e = 0; e < tqMemberSweep::countOf(m); ++e)
        {
            for (int j = 0; j < m.m_class->getNumMembers(); ++j)
            {
                resetMember(p + e * m.m_class->getObjectSize(), *m.m_class, j, depth + 1);
            }
        }
        return;
    }
    const int size = m.getSizeInBytes();
    const void* def = nullptr;
    const tqClassMember* declared = nullptr;
    if (size <= 0)
    {
        return;
    }
    if (klass.getDefaultAddress(i, def, declared) == TQ_SUCCESS)
    {
        std::memcpy(p, def, std::size_t(size));
    }
    else
    {
        std::memset(p, 0, std::size_t(size));
    }
}

// Sets every gone member of an object of oldClass back to its default, in shared structs too; only those
// whose paths only lists, when given.
inline void resetGoneMembers(char* object, const tqClass& oldClass, const tqClass& newClass, int depth,
                             const std::vector<std::string>* only = nullptr, const std::string& path = "")
{
    for (int si = 0; si < oldClass.getNumMembers(); ++si)
    {
        const tqClassMember& s = oldClass.getMember(si);
        const int ti = newClass.getMemberIndexByName(s.getName());
        if (holdsNoFileValue(s))
        {
            continue;
        }
        if (ti < 0)
        {
            if (only == nullptr || std::find(only->begin(), only->end(), path + s.getName()) != only->end())
            {
                resetMember(object, oldClass, si, depth);
            }
        }
        else if (walksInto(s, newClass.getMember(ti)) && depth < tqMemberSweep::MAX_DEPTH)
        {
            char* p = object + s.getOffset();
            char* first = firstElement(p, s);
            const int count =
                s.m_type == M::TYPE_STRUCT ? tqMemberSweep::countOf(s) : tqMemberSweep::arrayCount(p);
            for (int e = 0; first != nullptr && e < count; ++e)
            {
                resetGoneMembers(first + e * s.m_class->getObjectSize(), *s.m_class,
                                 *newClass.getMember(ti).m_class, depth + 1, only,
                                 path + s.getName() + (s.m_type == M::TYPE_STRUCT ? "." : "[]."));
            }
        }
    }
}

bool sameObject(const char* a, const char* b, const tqClass& klass, int depth);

// Whether member m holds the same in two objects converted apart: values by their bytes, pointers and
// strings by whether they are set (and what the strings say), arrays by their counts and plain elements.
inline bool sameMember(const char* a, const char* b, const tqClassMember& m, int depth)
{
    using namespace tqMemberSweep;
    const char* p = a + m.getOffset();
    const char* q = b + m.getOffset();
    const int type = m.m_type;
    if (type == M::TYPE_STRUCT)
    {
        if (m.m_class == nullptr || depth >= MAX_DEPTH)
        {
            return true;
        }
        for (int e = 0; e < countOf(m); ++e)
        {
            const int at = e * m.m_class->getObjectSize();
            if (!sameObject(p + at, q + at, *m.m_class, depth + 1))
            {
                return false;
            }
        }
        return true;
    }
    if (isArray(type) && countOf(m) == 1)
    {
        if (arrayCount(p) != arrayCount(q))
        {
            return false;
        }
        const int sub = m.m_subtype;
        if (sub == M::TYPE_STRUCT && m.m_class != nullptr && depth < MAX_DEPTH && arrayData(p) != nullptr &&
            arrayData(q) != nullptr)
        {
            for (int e = 0; e < arrayCount(p); ++e)
            {
                const int at = e * m.m_class->getObjectSize();
                if (!sameObject(arrayData(p) + at, arrayData(q) + at, *m.m_class, depth + 1))
                {
                    return false;
                }
            }
            return true;
        }
        const int size = tqClassMember::getTypeProperties(sub).m_size;
        const bool plain = isScalar(sub) || isMath(sub);
        return !plain || size <= 0 || arrayCount(p) <= 0 || arrayData(p) == nullptr ||
               arrayData(q) == nullptr ||
               std::memcmp(arrayData(p), arrayData(q), std::size_t(size) * std::size_t(arrayCount(p))) == 0;
    }
    if (type == M::TYPE_POINTER || type == M::TYPE_CSTRING || isArray(type))
    {
        const int n = isArray(type) ? 1 : countOf(m);
        for (int e = 0; e < n; ++e)
        {
            const char* x = arrayData(p + e * sizeof(void*));
            const char* y = arrayData(q + e * sizeof(void*));
            const bool text =
                type == M::TYPE_CSTRING || (type == M::TYPE_POINTER && m.m_subtype == M::TYPE_CHAR);
            if ((x == nullptr) != (y == nullptr) || (text && x != nullptr && std::strcmp(x, y) != 0))
            {
                return false;
            }
        }
        return true;
    }
    const int size = m.getSizeInBytes();
    return holdsNoFileValue(m) || size <= 0 || std::memcmp(p, q, std::size_t(size)) == 0;
}

inline bool sameObject(const char* a, const char* b, const tqClass& klass, int depth)
{
    for (int i = 0; i < klass.getNumMembers(); ++i)
    {
        if (!sameMember(a, b, klass.getMember(i), depth))
        {
            return false;
        }
    }
    return true;
}

// A gone member: its path from the object, and the class and name it has where it lies.
struct Gone
{
    std::string m_path;
    std::string m_class;
    std::string m_member;
};

// What one class's gone and new members came to.
struct Sides
{
    std::vector<Gone> m_gone;           // gone members that held a value before the step
    std::vector<std::string> m_fresh;   // new members that hold their default or the gone members' values
    std::vector<std::string> m_carried; // of those, the ones that hold the gone members' values
};

// Compares an object of oldClass before the step with its forms after the two runs: plain (reached)
// and with the gone members reset (unreached).
inline void findSides(const char* before, const tqClass& oldClass, const char* reached, const char* unreached,
                      const tqClass& newClass, const std::string& path, int depth, Sides& sides)
{
    for (int si = 0; si < oldClass.getNumMembers(); ++si)
    {
        const tqClassMember& s = oldClass.getMember(si);
        const int ti = newClass.getMemberIndexByName(s.getName());
        if (holdsNoFileValue(s))
        {
            continue;
        }
        if (ti < 0)
        {
            if (!tqMemberSweep::holdsDefault(before, oldClass, si, depth))
            {
                sides.m_gone.push_back({path + s.getName(), oldClass.getName(), s.getName()});
            }
            continue;
        }
        const tqClassMember& t = newClass.getMember(ti);
        if (!walksInto(s, t) || depth >= tqMemberSweep::MAX_DEPTH)
        {
            continue;
        }
        const char* from = firstElement(const_cast<char*>(before) + s.getOffset(), s);
        const char* to = firstElement(const_cast<char*>(reached) + t.getOffset(), t);
        const char* bare = firstElement(const_cast<char*>(unreached) + t.getOffset(), t);
        if (from != nullptr && to != nullptr && bare != nullptr)
        {
            const std::string inner = path + s.getName() + (s.m_type == M::TYPE_STRUCT ? "." : "[].");
            findSides(from, *s.m_class, to, bare, *t.m_class, inner, depth + 1, sides);
        }
    }
    for (int ti = 0; ti < newClass.getNumMembers(); ++ti)
    {
        if (!isNewMember(oldClass, newClass, ti))
        {
            continue;
        }
        const bool lost = tqMemberSweep::holdsDefault(reached, newClass, ti, depth);
        const bool fed = !sameMember(reached, unreached, newClass.getMember(ti), depth);
        const std::string name = path + newClass.getMember(ti).getName();
        if (lost || fed)
        {
            sides.m_fresh.push_back(name);
        }
        if (fed && !lost)
        {
            sides.m_carried.push_back(name);
        }
    }
}

// The member at a path of findSides ("a.b", "list[].c": the first element of an array) and the object
// that holds it; false when a step of the path is missing or an array is empty.
inline bool resolve(const char* object, const tqClass& klass, const std::string& path, const char*& holder,
                    const tqClassMember*& member)
{
    const tqClass* c = &klass;
    holder = object;
    std::size_t start = 0;
    while (c != nullptr && holder != nullptr)
    {
        const std::size_t dot = path.find('.', start);
        std::string name = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        const bool element = name.size() > 2 && name.compare(name.size() - 2, 2, "[]") == 0;
        if (element)
        {
            name.resize(name.size() - 2);
        }
        member = c->getMemberByName(name.c_str());
        if (member == nullptr)
        {
            return false;
        }
        if (dot == std::string::npos)
        {
            return !element;
        }
        const char* at = holder + member->getOffset();
        holder = element ? tqMemberSweep::arrayData(at) : at;
        c = member->m_class;
        start = dot + 1;
    }
    return false;
}
} // namespace tqMemberPairs
