#pragma once
// Copies of a set of class descriptors and of every class they reach through parents and member
// classes, with the copies pointing at each other: the structure layout may be run on them with any
// rules without touching the originals.

#include <deque>
#include <map>
#include <vector>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"

class tqDescriptorCopies
{
public:
    explicit tqDescriptorCopies(const std::vector<const tqClass*>& roots)
    {
        std::vector<const tqClass*> work(roots.begin(), roots.end());
        while (!work.empty())
        {
            const tqClass* c = work.back();
            work.pop_back();
            if (c == nullptr || m_copies.count(c) != 0)
            {
                continue;
            }
            m_classes.push_back(*c);
            m_members.emplace_back(c->m_declaredMembers, c->m_declaredMembers + c->m_numDeclaredMembers);
            m_classes.back().m_declaredMembers = m_members.back().data();
            m_copies[c] = &m_classes.back();
            work.push_back(c->getParent());
            for (int i = 0; i < c->getNumDeclaredMembers(); ++i)
            {
                work.push_back(c->getDeclaredMember(i).getClass());
            }
        }
        for (tqClass& copy : m_classes)
        {
            copy.m_parent = get(copy.m_parent);
            for (int i = 0; i < copy.getNumDeclaredMembers(); ++i)
            {
                copy.getDeclaredMember(i).m_class = get(copy.getDeclaredMember(i).m_class);
            }
        }
    }

    tqClass* get(const tqClass* original) const
    {
        auto it = m_copies.find(original);
        return it != m_copies.end() ? it->second : nullptr;
    }

    // Lays out every copy with the rules; each class once.
    void layOut(const tqStructureLayout::LayoutRules& rules)
    {
        tqStructureLayout::DoneSet done;
        for (tqClass& copy : m_classes)
        {
            tqStructureLayout(rules).computeMemberOffsetsOnce(copy, done);
        }
    }

    const std::map<const tqClass*, tqClass*>& all() const { return m_copies; }

private:
    std::deque<tqClass> m_classes;
    std::deque<std::vector<tqClassMember>> m_members;
    std::map<const tqClass*, tqClass*> m_copies;
};
