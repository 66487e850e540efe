#pragma once
// The update tracker under the XML packfile reader, one per reader.

#include "Common/Serialize/Packfile/tqPackfileObjectUpdateTracker.h"

class tqXmlPackfileUpdateTracker : public tqPackfileObjectUpdateTracker
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_SYSTEM);

    explicit tqXmlPackfileUpdateTracker(tqPackfileData* packfileData)
        : tqPackfileObjectUpdateTracker(packfileData)
    {
    }
};
