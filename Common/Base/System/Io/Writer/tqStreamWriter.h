#pragma once
// The library's abstract byte sink. Concrete writers stack: a file behind a buffer, a text stream on top.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"

class tqStreamWriter : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_STREAM);

    enum SeekWhence
    {
        STREAM_SET = 0, // from the start
        STREAM_CUR = 1, // from the current position
        STREAM_END = 2  // the writer's own end rule
    };

    virtual ~tqStreamWriter() {}

    virtual tqBool isOk() const = 0;

    // Returns the number of bytes accepted; fewer than asked means trouble.
    virtual int write(const void* buffer, int n) = 0;

    virtual void flush() {}

    virtual tqBool seekTellSupported() const { return false; }

    virtual tqResult seek(int offset, int whence)
    {
        (void)offset;
        (void)whence;
        return TQ_FAILURE;
    }

    // -1 when the position is unknown.
    virtual int tell() const { return -1; }
};
