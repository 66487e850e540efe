#pragma once
// Callback records that the client API creates with the handler set and the deserializer calls: the
// text commands and the two list commands. Plain records, zero-filled at creation; a null function
// means that nothing is registered.

#include "Lumo/Util/tqLumoCallback.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Common/Base/Math/Vector/tqVector4.h"
#include "Common/Base/tqBaseTypes.h"
#include "Lumo/Util/tqLumoPlainAllocator.h"

typedef void (*tqLumoStepCallback)(tqReal frameTime, void* user);
typedef void (*tqLumoVersionCallback)(const char* platform, tqInt32 version, tqInt32 minimumCompatible,
                                      void* user);
typedef void (*tqLumoTextCallback)(const char* text, tqUint32 color, void* user);
typedef void (*tqLumo3dTextCallback)(const char* text, tqUint32 color, const tqReal position[3], void* user);

// The text buffers (512 bytes each, from new[]) belong to the callback, which frees them with delete[];
// the arrays themselves stay the client's and are valid only during the call.
typedef void (*tqLumoNamedIdListCallback)(const tqArray<char*>* texts, const tqArray<tqUint32>* ids);
typedef void (*tqLumoStructuredRecordCallback)(
    const tqArray<tqUint32>* pairFirsts, const tqArray<tqUint32>* pairSeconds,
    const tqArray<tqUint32>* vectorIndices, const tqArray<tqVector4>* vectors, const tqArray<char*>* strings,
    const tqArray<tqUint32>* firstList, const tqArray<tqUint32>* secondList,
    const tqArray<tqTransform>* transforms);

struct tqLumoTextCallbacks
{
    TQ_LUMO_DECLARE_PLAIN_ALLOCATOR(TQ_MEMORY_CLASS_LUMO);

    tqLumoCallback<tqLumoTextCallback> m_text;
    tqLumoCallback<tqLumo3dTextCallback> m_3dText;
};

struct tqLumoListCallbacks
{
    TQ_LUMO_DECLARE_PLAIN_ALLOCATOR(TQ_MEMORY_CLASS_LUMO);

    tqLumoCallback<tqLumoNamedIdListCallback> m_namedIdList;
    tqLumoCallback<tqLumoStructuredRecordCallback> m_structuredRecord;
};
