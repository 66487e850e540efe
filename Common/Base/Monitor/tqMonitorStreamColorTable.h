#pragma once
// The colours in which timers are drawn, by timer name (compared without regard to ASCII case).

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"

struct tqMonitorStreamColorTableColorPair
{
    const char* m_colorName; // not owned
    tqUint32 m_color;        // ARGB
};

class tqMonitorStreamColorTable : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_MONITOR);

    enum
    {
        NUM_DEFAULT_COLORS = 36
    };

    // No pairs; the default colour is white.
    tqMonitorStreamColorTable();
    ~tqMonitorStreamColorTable();

    // Appends a pair; the table keeps the name pointer, so the text must outlive the table.
    void addColor(const char* name, tqUint32 color);

    // The colour of the first pair whose name equals ignoring ASCII case, else the default colour.
    tqUint32 findColor(const char* name) const;

    // Like findColor, but tells whether a pair has the name; color is set only then.
    tqBool tryFindColor(const char* name, tqUint32* color) const;

    // Appends the built-in pairs.
    void setupDefaultColorTable();

    tqArray<tqMonitorStreamColorTableColorPair> m_colorPairs;
    tqUint32 m_defaultColor;
};
