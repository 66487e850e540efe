/*
 * Checks one parsed release and derives from it which classes are complete, which others are only
 * pointed at, and the list order. analyseRelease runs an Analyser whose steps depend on each
 * other: indexNames builds the name index, checkReferences proves that every name resolves, and
 * only then do computeComplete and computeOrder look names up without testing the result. The
 * first failure ends the run and leaves its reason in the error string. The Analysis is filled by
 * appending, so it must come in empty.
 */
#include "tqClassListCheck.h"

#include <algorithm>
#include <set>

namespace tqClassList
{
namespace
{
std::string at(const Class& c, const Member* m)
{
    return "class '" + c.m_name + "'" + (m != nullptr ? " member '" + m->m_name + "'" : std::string()) +
           " (line " + std::to_string(m != nullptr ? m->m_line : c.m_line) + ")";
}

// Either code being POINTER makes the reference indirect, so a member with POINTER as its subtype
// does not need the named class to be complete.
bool holdsByValue(const Member& m)
{
    return !m.m_className.empty() && m.m_type != POINTER && m.m_subtype != POINTER;
}

class Analyser
{
public:
    Analyser(const Release& r, Analysis& a, std::string& e) : m_release(r), m_analysis(a), m_error(e) {}

    bool run();

private:
    bool fail(const std::string& what)
    {
        m_error = what;
        return false;
    }
    bool indexNames();
    bool checkReferences();
    bool enumKnown(const EnumRef& ref) const;
    bool computeComplete(int index, std::vector<int>& state);
    void computeOrder();

    const Release& m_release;
    Analysis& m_analysis;
    std::string& m_error;
};

bool Analyser::indexNames()
{
    std::set<std::string> freeNames;
    for (const Enum& e : m_release.m_freeEnums)
    {
        if (!freeNames.insert(e.m_name).second)
        {
            return fail("free enum '" + e.m_name + "' is declared twice");
        }
    }
    for (int i = 0; i < int(m_release.m_classes.size()); ++i)
    {
        const Class& c = m_release.m_classes[i];
        if (!m_analysis.m_classIndex.emplace(c.m_name, i).second)
        {
            return fail(at(c, nullptr) + ": the name is already a class of the release");
        }
        std::set<std::string> enumNames;
        std::vector<int> declared;
        for (int e = 0; e < int(c.m_enums.size()); ++e)
        {
            if (!enumNames.insert(c.m_enums[e].m_name).second)
            {
                return fail(at(c, nullptr) + ": enum '" + c.m_enums[e].m_name + "' is declared twice");
            }
            if (c.m_enums[e].m_itemsKnown)
            {
                declared.push_back(e);
            }
        }
        // One entry is pushed per class, even an empty one, so that m_declaredEnums can be indexed
        // like m_classes.
        m_analysis.m_declaredEnums.push_back(declared);
    }
    return true;
}

bool Analyser::checkReferences()
{
    for (const Class& c : m_release.m_classes)
    {
        if (!c.m_parent.empty() && m_analysis.m_classIndex.count(c.m_parent) == 0)
        {
            return fail(at(c, nullptr) + ": parent '" + c.m_parent + "' is no class of the release");
        }
        for (const Member& m : c.m_members)
        {
            if (!m.m_className.empty() && m_analysis.m_classIndex.count(m.m_className) == 0)
            {
                return fail(at(c, &m) + ": class '" + m.m_className + "' is no class of the release");
            }
            if ((m.m_type == STRUCT || m.m_subtype == STRUCT) && m.m_className.empty())
            {
                return fail(at(c, &m) + ": a STRUCT member names its class");
            }
            if (m.m_enum.m_kind == EnumRef::CLASS_ENUM)
            {
                auto owner = m_analysis.m_classIndex.find(m.m_enum.m_owner);
                if (owner == m_analysis.m_classIndex.end() ||
                    findEnum(m_release.m_classes[owner->second].m_enums, m.m_enum.m_name) < 0)
                {
                    return fail(at(c, &m) + ": no enum '" + m.m_enum.m_owner + "::" + m.m_enum.m_name + "'");
                }
            }
            if (m.m_enum.m_kind == EnumRef::FREE_ENUM && findEnum(m_release.m_freeEnums, m.m_enum.m_name) < 0)
            {
                return fail(at(c, &m) + ": no free enum '" + m.m_enum.m_name + "'");
            }
        }
    }
    // A parent chain that returns to a class would make every walk up the chain endless.
    for (const Class& c : m_release.m_classes)
    {
        // With A under B and B under A the walk sees A, B, then A again and fails. The class
        // reported is where the walk began, which may merely lead into the loop. The lookup cannot
        // throw, as the pass above resolved every parent.
        std::set<std::string> seen;
        for (const Class* k = &c; k != nullptr && !k->m_parent.empty();)
        {
            if (!seen.insert(k->m_name).second)
            {
                return fail(at(c, nullptr) + ": the parent chain loops");
            }
            k = &m_release.m_classes[m_analysis.m_classIndex.at(k->m_parent)];
        }
    }
    return true;
}

// Needs checkReferences to have passed: the owner lookup and the index from findEnum, which is -1
// for a missing enum, are used unchecked.
bool Analyser::enumKnown(const EnumRef& ref) const
{
    if (ref.m_kind == EnumRef::NONE)
    {
        return true;
    }
    const std::vector<Enum>& list =
        ref.m_kind == EnumRef::FREE_ENUM
            ? m_release.m_freeEnums
            : m_release.m_classes[m_analysis.m_classIndex.at(ref.m_owner)].m_enums;
    return list[findEnum(list, ref.m_name)].m_itemsKnown;
}

// state: 0 not yet, 1 in progress, 2 done.
bool Analyser::computeComplete(int index, std::vector<int>& state)
{
    if (state[index] == 2)
    {
        return true;
    }
    const Class& c = m_release.m_classes[index];
    // Meeting a class still in progress means the recursion came back to it through parents and
    // by-value members, which allows no finite layout. Pointers are not followed, so classes may
    // point at each other.
    if (state[index] == 1)
    {
        return fail(at(c, nullptr) + ": the class holds itself by value");
    }
    state[index] = 1;
    bool complete = !c.m_nameOnly;
    for (const Enum& e : c.m_enums)
    {
        // The class's own enums count even when no member uses them: a single one known by name
        // only makes the class incomplete.
        complete = complete && e.m_itemsKnown;
    }
    std::vector<int> needed;
    if (!c.m_parent.empty())
    {
        needed.push_back(m_analysis.m_classIndex.at(c.m_parent));
    }
    for (const Member& m : c.m_members)
    {
        if (holdsByValue(m))
        {
            needed.push_back(m_analysis.m_classIndex.at(m.m_className));
        }
        complete = complete && enumKnown(m.m_enum);
    }
    // Each needed class is visited even once complete is false, so a by-value loop is reported for
    // incomplete classes too.
    for (int n : needed)
    {
        if (!computeComplete(n, state))
        {
            return false;
        }
        complete = complete && m_analysis.m_complete[n];
    }
    m_analysis.m_complete[index] = complete;
    state[index] = 2;
    return true;
}

void Analyser::computeOrder()
{
    const int count = int(m_release.m_classes.size());
    for (int i = 0; i < count; ++i)
    {
        if (!m_analysis.m_complete[i])
        {
            continue;
        }
        m_analysis.m_listOrder.push_back(i);
        for (const Member& m : m_release.m_classes[i].m_members)
        {
            if (!m.m_className.empty())
            {
                const int target = m_analysis.m_classIndex.at(m.m_className);
                // What a complete class holds by value is complete as well, so a target marked
                // here is reached through a pointer.
                m_analysis.m_nameOnlyTarget[target] = !m_analysis.m_complete[target];
            }
        }
    }
    // Byte order of the descriptor names, name followed by "Class", as unsigned characters.
    auto key = [this](int i) { return m_release.m_classes[i].m_name + "Class"; };
    // The suffix changes the order where one name begins another: FooBarClass sorts before
    // FooClass because 'B' is below 'C', although Foo alone would sort before FooBar.
    std::sort(m_analysis.m_listOrder.begin(), m_analysis.m_listOrder.end(),
              [&key](int a, int b) { return key(a) < key(b); });
    // The first-generation list (release 3.0.0) begins with tqWorldObject.
    if (m_release.m_classVersion == 1)
    {
        auto first = std::find_if(m_analysis.m_listOrder.begin(), m_analysis.m_listOrder.end(),
                                  [this](int i) { return m_release.m_classes[i].m_name == "tqWorldObject"; });
        // Moves the found class to the front and keeps the others in order: tqA, tqB,
        // tqWorldObject, tqZ becomes tqWorldObject, tqA, tqB, tqZ. When it is not in the list, the
        // range ends at end() and nothing moves.
        std::rotate(m_analysis.m_listOrder.begin(), first,
                    first == m_analysis.m_listOrder.end() ? first : first + 1);
    }
}

bool Analyser::run()
{
    const int count = int(m_release.m_classes.size());
    m_analysis.m_complete.assign(count, false);
    m_analysis.m_nameOnlyTarget.assign(count, false);
    if (!indexNames() || !checkReferences())
    {
        return false;
    }
    std::vector<int> state(count, 0);
    for (int i = 0; i < count; ++i)
    {
        if (!computeComplete(i, state))
        {
            return false;
        }
    }
    computeOrder();
    return true;
}
} // namespace

// Takes the first match; indexNames refuses repeated names, so in a release that passed it the
// match is unique.
int findEnum(const std::vector<Enum>& enums, const std::string& name)
{
    for (int i = 0; i < int(enums.size()); ++i)
    {
        if (enums[i].m_name == name)
        {
            return i;
        }
    }
    return -1;
}

// enumIndex counts all enums of the class, the result only the declared ones: with enum 0 unknown
// and 1 and 2 known, index 2 gives position 1 and index 0 gives -1.
int declaredEnumPosition(const Analysis& analysis, int classIndex, int enumIndex)
{
    const std::vector<int>& declared = analysis.m_declaredEnums[classIndex];
    auto it = std::find(declared.begin(), declared.end(), enumIndex);
    return it == declared.end() ? -1 : int(it - declared.begin());
}

bool analyseRelease(const Release& release, Analysis& analysis, std::string& error)
{
    Analyser analyser(release, analysis, error);
    return analyser.run();
}
} // namespace tqClassList
