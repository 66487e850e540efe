#pragma once
// Helpers for tests that build class descriptors by hand or check descriptors against the structure
// layout.
//
//   tqDescriptorCopy copy;
//   tqClass* c = copy.copyOf(&someClass);   // deep copy of the class and every class it reaches,
//                                           // with zero sizes and offsets
//   tqStructureLayout::computeMemberOffsetsInplace(*c, rules, done);
//   copy.expectSameLayout();                // every copied size and offset equals the original's

#include <deque>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"

// A member record with the fields that tests vary; offset 0, no attributes.
inline tqClassMember tqTestMember(const char* name, int type, int subtype = tqClassMember::TYPE_VOID,
                                  const tqClass* klass = nullptr, const tqClassEnum* enumClass = nullptr,
                                  int cArraySize = 0, int flags = 0)
{
    return tqClassMember{
        name, klass,  enumClass, tqUint8(type), tqUint8(subtype), tqInt16(cArraySize), tqUint16(flags),
        0,    nullptr};
}

// A class descriptor with the fields that tests vary.
inline tqClass tqTestClass(const char* name, const tqClass* parent, tqClassMember* members, int numMembers,
                           int numInterfaces = 0, const tqClassEnum* enums = nullptr, int numEnums = 0,
                           const void* defaults = nullptr, const tqCustomAttributes* attributes = nullptr)
{
    return tqClass(name, parent, 0, nullptr, numInterfaces, enums, numEnums, members, numMembers, defaults,
                   attributes, 0, 0);
}

// Deep copies of descriptors: the class, its ancestors and every class its members name, each copied
// once, with object sizes and member offsets zeroed, so that the structure layout can be run on the
// copies without touching the originals.
class tqDescriptorCopy
{
public:
    tqClass* copyOf(const tqClass* original)
    {
        if (original == nullptr)
        {
            return nullptr;
        }
        auto found = m_copies.find(original);
        if (found != m_copies.end())
        {
            return found->second;
        }
        m_classes.push_back(*original);
        tqClass* copy = &m_classes.back();
        m_copies[original] = copy;
        m_order.push_back(original);
        copy->m_objectSize = 0;

        std::vector<tqClassMember>& members = m_members.emplace_back(
            original->m_declaredMembers, original->m_declaredMembers + original->m_numDeclaredMembers);
        copy->m_declaredMembers = members.empty() ? nullptr : members.data();
        for (tqClassMember& m : members)
        {
            m.m_offset = 0;
        }
        copy->m_parent = copyOf(original->m_parent);
        for (tqClassMember& m : members)
        {
            m.m_class = copyOf(m.m_class);
        }
        return copy;
    }

    // Compares every copied class's size and every member offset with the original's.
    void expectSameLayout() const
    {
        for (const tqClass* original : m_order)
        {
            const tqClass* copy = m_copies.at(original);
            EXPECT_EQ(copy->getObjectSize(), original->getObjectSize()) << "size of " << original->getName();
            for (int i = 0; i < original->getNumDeclaredMembers(); ++i)
            {
                EXPECT_EQ(copy->getDeclaredMember(i).getOffset(), original->getDeclaredMember(i).getOffset())
                    << original->getName() << "::" << original->getDeclaredMember(i).getName();
            }
        }
    }

    tqClass* find(const char* name)
    {
        for (auto& entry : m_copies)
        {
            if (std::string(entry.second->getName()) == name)
            {
                return entry.second;
            }
        }
        return nullptr;
    }

private:
    std::map<const tqClass*, tqClass*> m_copies;
    std::vector<const tqClass*> m_order;
    // Deques keep element addresses stable as copies are added.
    std::deque<tqClass> m_classes;
    std::deque<std::vector<tqClassMember>> m_members;
};
