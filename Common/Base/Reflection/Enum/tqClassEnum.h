#pragma once
// Describes one enum of a reflected class and its items. Like the member record it is a plain aggregate
// (tqInternalClassEnum and tqInternalClassEnumItem are these same types), so that class tables can be
// constant data.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"

class tqCustomAttributes;
class tqStreamWriter;
class tqVariant;

class tqClassEnumItem
{
public:
    int getValue() const { return m_value; }
    const char* getName() const { return m_name; }

    tqInt32 m_value;
    const char* m_name;
};

class tqClassEnum
{
public:
    enum FlagValues
    {
        FLAGS_NONE = 0
    };

    const char* getName() const { return m_name; }
    int getNumItems() const { return m_numItems; }
    // No range check.
    const tqClassEnumItem& getItem(int i) const { return m_items[i]; }

    // The name of the first item of that value; TQ_FAILURE (and name untouched) when no item has it.
    tqResult getNameOfValue(int value, const char** name) const;

    // The value of the first item whose name equals the given one ignoring ASCII case; TQ_FAILURE (and
    // value untouched) when none does.
    tqResult getValueOfName(const char* name, int* value) const;

    // Empties names, then visits the items from the last to the first while bits are left, appending the
    // name of each item whose bits all lie in what is left and removing them. bitsLeft receives what no
    // item covered; TQ_FAILURE when that is not 0.
    tqResult decomposeFlags(int value, tqArray<const char*>& names, int& bitsLeft) const;

    const tqVariant* getAttribute(const char* name) const;

    // CRC-32 of the enum stream: name bytes, then each item's name bytes and u32 value, then the item
    // count, all little-endian.
    tqUint32 getSignature() const;
    void writeSignature(tqStreamWriter* writer) const;

    const char* m_name;
    const tqClassEnumItem* m_items;
    tqInt32 m_numItems;
    const tqCustomAttributes* m_attributes;
    tqUint32 m_flags;
};
