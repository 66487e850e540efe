#pragma once
// The strings a stream refers to, sent along with it so that the receiver can turn the writer's string
// ids into text.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"

struct tqMonitorStreamStringMapStringMap
{
    alignas(8) tqUint64 m_id;
    const char* m_string;
};

class tqMonitorStreamStringMap
{
public:
    tqArray<tqMonitorStreamStringMapStringMap> m_map;
};
