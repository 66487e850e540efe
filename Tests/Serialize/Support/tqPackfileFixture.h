#pragma once
// A small object graph for the packfile writer tests: a root that points to a leaf (a global fixup),
// holds a name (a local fixup) and points to an object given as an import; the root is exported.

#include <cstddef>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

struct tqFixtureLeaf
{
    tqInt32 m_value;
};

struct tqFixtureRoot
{
    tqFixtureLeaf* m_leaf;
    const char* m_name;
    tqFixtureLeaf* m_imported;
};

inline tqClassMember s_fixtureLeafMembers[] = {{"value", nullptr, nullptr, tqClassMember::TYPE_INT32,
                                                tqClassMember::TYPE_VOID, 0, 0,
                                                tqUint16(offsetof(tqFixtureLeaf, m_value)), nullptr}};
inline tqClass s_fixtureLeafClass("Leaf", nullptr, sizeof(tqFixtureLeaf), nullptr, 0, nullptr, 0,
                                  s_fixtureLeafMembers, 1, nullptr, nullptr, 0, 0);

inline tqClassMember s_fixtureRootMembers[] = {
    {"leaf", &s_fixtureLeafClass, nullptr, tqClassMember::TYPE_POINTER, tqClassMember::TYPE_STRUCT, 0, 0,
     tqUint16(offsetof(tqFixtureRoot, m_leaf)), nullptr},
    {"name", nullptr, nullptr, tqClassMember::TYPE_CSTRING, tqClassMember::TYPE_VOID, 0, 0,
     tqUint16(offsetof(tqFixtureRoot, m_name)), nullptr},
    {"imported", &s_fixtureLeafClass, nullptr, tqClassMember::TYPE_POINTER, tqClassMember::TYPE_STRUCT, 0, 0,
     tqUint16(offsetof(tqFixtureRoot, m_imported)), nullptr}};
inline tqClass s_fixtureRootClass("Root", nullptr, sizeof(tqFixtureRoot), nullptr, 0, nullptr, 0,
                                  s_fixtureRootMembers, 3, nullptr, nullptr, 0, 0);

#pragma GCC diagnostic pop

struct tqPackfileFixture
{
    tqFixtureLeaf m_leaf = {7};
    tqFixtureLeaf m_imported = {8};
    tqFixtureRoot m_root = {&m_leaf, "root", &m_imported};
};
