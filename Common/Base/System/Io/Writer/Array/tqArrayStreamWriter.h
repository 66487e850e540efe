#pragma once
// A writer into a growable byte array. A NUL always follows the array's last byte (in the capacity,
// not counted in the size), so that the array can be read as a string at any time.

#include "Common/Base/System/Io/Writer/tqStreamWriter.h"
#include "Common/Base/Container/Array/tqArray.h"

class tqArrayStreamWriter : public tqStreamWriter
{
public:
    enum ArrayOwnership
    {
        ARRAY_TAKE = 0,  // the writer destroys the array and frees it as a thread-memory chunk of
                         // sizeof(tqArray<char>) bytes, memory class TQ_MEMORY_CLASS_ARRAY
        ARRAY_BORROW = 1 // the caller keeps the array
    };

    // Writing starts at the array's end.
    tqArrayStreamWriter(tqArray<char>* array, int ownerFlag);
    ~tqArrayStreamWriter();

    tqBool isOk() const override { return true; }
    int write(const void* buffer, int n) override;
    tqBool seekTellSupported() const override { return true; }
    tqResult seek(int offset, int whence) override;
    int tell() const override { return m_offset; }

    // Size 0, offset 0, a NUL at position 0.
    virtual void clear();

protected:
    // Grows the array to size bytes (new bytes zero) with room for the NUL after them.
    tqResult growTo(int size);

    tqArray<char>* m_array;
    int m_offset;
    int m_ownerFlag;
};
