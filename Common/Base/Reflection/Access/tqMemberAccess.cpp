/*
 * Binds a view to a member, either from a known descriptor or by name through a class chain, and
 * steps from an embedded struct to a member of its own.
 */
#include "Common/Base/Reflection/Access/tqMemberAccess.h"

#include "Common/Base/Reflection/Class/tqClass.h"

void tqMemberAccess::init(void* object, const tqClassMember& member)
{
    m_address = object != nullptr ? static_cast<char*>(object) + member.m_offset : nullptr;
    // Only the pointer is kept, so the descriptor must outlive the view.
    m_member = &member;
}

void tqMemberAccess::initByName(void* object, const tqClass* klass, const char* memberName)
{
    m_address = nullptr;
    m_member = klass != nullptr ? klass->getMemberByName(memberName) : nullptr;
    if (m_member != nullptr && object != nullptr)
    {
        m_address = static_cast<char*>(object) + m_member->m_offset;
    }
}

tqMemberAccess tqMemberAccess::member(const char* memberName) const
{
    tqMemberAccess view(*this);
    view.initByName(m_address, m_member != nullptr ? m_member->m_class : nullptr, memberName);
    return view;
}
