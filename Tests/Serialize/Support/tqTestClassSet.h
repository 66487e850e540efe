/*
 * Lets a test assemble class descriptors step by step while the set owns every string and array
 * they point to. addClass comes first; addMember and addEnum then find the storage of that class
 * through m_index, append to it and refresh the pointer and count in the descriptor. The
 * descriptors hold raw pointers into the set, so the set must outlive their use.
 */
#pragma once
// Class descriptors built at run time for tests: classes, their members and enums, held by the set.

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "Common/Base/Reflection/Class/tqClass.h"

class tqTestClassSet
{
public:
    // A null name stays null in the descriptor, although an empty string still goes into m_names.
    // The returned pointer stays valid as later classes are added, because a deque does not move
    // its elements on push_back.
    tqClass* addClass(const char* name, const tqClass* parent = nullptr, int objectSize = 0,
                      int interfaces = 0)
    {
        m_names.push_back(name != nullptr ? name : "");
        const char* kept = name != nullptr ? m_names.back().c_str() : nullptr;
        m_classes.emplace_back(kept, parent, objectSize, nullptr, interfaces, nullptr, 0, nullptr, 0, nullptr,
                               nullptr, 0, 0);
        m_index[&m_classes.back()] = m_classes.size() - 1;
        // Each class gets one entry here and in m_enums, even if it stays empty, so that its index
        // in m_classes fits all three deques.
        m_members.emplace_back();
        m_enums.emplace_back();
        return &m_classes.back();
    }

    tqClassMember& addMember(tqClass* klass, const char* name, tqClassMember::Type type,
                             tqClassMember::Type subtype = tqClassMember::TYPE_VOID,
                             const tqClass* memberClass = nullptr, const tqClassEnum* memberEnum = nullptr,
                             int flags = 0, int count = 0, int offset = 0)
    {
        std::vector<tqClassMember>& members = membersOf(klass);
        m_names.push_back(name);
        members.push_back(tqClassMember{m_names.back().c_str(), memberClass, memberEnum, tqUint8(type),
                                        tqUint8(subtype), tqInt16(count), tqUint16(flags), tqUint16(offset),
                                        nullptr});
        // The vector may have moved its elements while growing, so the class is pointed at them
        // again. A reference returned by an earlier call for the same class may dangle after this.
        klass->m_declaredMembers = members.data();
        klass->m_numDeclaredMembers = int(members.size());
        return members.back();
    }

    // An enum declared by klass. Enums of a class must all be added before any member refers to one,
    // as the array moves when it grows.
    const tqClassEnum* addEnum(tqClass* klass, const char* name, std::vector<tqClassEnumItem> items)
    {
        m_names.push_back(name);
        const char* enumName = m_names.back().c_str(); // deque elements stay where they are
        m_items.push_back(std::move(items));
        // Item names are copied too, so the caller's strings need not outlive the call.
        for (tqClassEnumItem& item : m_items.back())
        {
            m_names.push_back(item.m_name);
            item.m_name = m_names.back().c_str();
        }
        std::vector<tqClassEnum>& enums = enumsOf(klass);
        enums.push_back(tqClassEnum{enumName, m_items.back().data(), int(m_items.back().size()), nullptr, 0});
        klass->m_declaredEnums = enums.data();
        klass->m_numDeclaredEnums = int(enums.size());
        return &enums.back();
    }

    // An enum that no class declares.
    const tqClassEnum* addFreeEnum(const char* name, std::vector<tqClassEnumItem> items)
    {
        // The nameless holder keeps the vector with this one enum. Clearing its declared list
        // below leaves that storage in place, so the returned pointer stays valid.
        tqClass* holder = addClass(nullptr);
        const tqClassEnum* e = addEnum(holder, name, std::move(items));
        holder->m_declaredEnums = nullptr;
        holder->m_numDeclaredEnums = 0;
        return e;
    }

    // A null-terminated list.
    std::vector<const tqClass*> list(std::initializer_list<const tqClass*> classes) const
    {
        std::vector<const tqClass*> l(classes);
        l.push_back(nullptr);
        return l;
    }

private:
    std::vector<tqClassMember>& membersOf(const tqClass* klass) { return m_members[indexOf(klass)]; }
    std::vector<tqClassEnum>& enumsOf(const tqClass* klass) { return m_enums[indexOf(klass)]; }
    // Throws std::out_of_range for a class that this set did not create.
    size_t indexOf(const tqClass* klass) const { return m_index.at(klass); }

    std::deque<std::string> m_names;
    std::deque<tqClass> m_classes;
    std::deque<std::vector<tqClassMember>> m_members;
    std::deque<std::vector<tqClassEnum>> m_enums;
    std::deque<std::vector<tqClassEnumItem>> m_items;
    std::unordered_map<const tqClass*, size_t> m_index;
};
