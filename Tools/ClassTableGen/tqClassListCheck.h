#pragma once
// What the generated source needs beyond the data: every reference resolved, which classes the
// release describes completely (and so lists in Classes), which others a described class points at
// (and so get a name-only descriptor outside the list), and the list order.
//
// A class is complete when its own record is described, its whole parent chain is complete, every
// class it holds by value (a member naming a class through neither type nor subtype POINTER) is
// complete, and every enum its members name has its items in the data. Anything less would hand the
// conversion a guessed description, which loses data silently; a class not found is refused loudly.

#include <map>
#include <string>
#include <vector>

#include "tqClassListData.h"

namespace tqClassList
{
struct Analysis
{
    std::map<std::string, int> m_classIndex;
    std::vector<bool> m_complete;       // per class of the data
    std::vector<bool> m_nameOnlyTarget; // incomplete, but pointed at by a complete class
    std::vector<int> m_listOrder;       // indices of the complete classes in Classes order
    // Per class: the indices of its enums whose items are known, the ones the source declares.
    std::vector<std::vector<int>> m_declaredEnums;
};

// False, with the reason in error, when a reference does not resolve, a name repeats, a parent chain
// loops or a class holds itself by value.
bool analyseRelease(const Release& release, Analysis& analysis, std::string& error);

// The position of an enum in its owner's declared (emitted) enums; -1 when it is not declared there.
int declaredEnumPosition(const Analysis& analysis, int classIndex, int enumIndex);
// The index of the enum named name among the enums of a class or the free enums; -1 when none.
int findEnum(const std::vector<Enum>& enums, const std::string& name);
} // namespace tqClassList
