#pragma once
// The indices of one primitive, 8, 16 or 32 bits wide: in an element buffer object when the driver has
// buffer objects, else in a 16-byte aligned block of the thread memory. Written between lock and unlock;
// with a buffer, lock maps it for writing and unlock gives it back to the driver.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqgIndexSetOGL : public tqgReferencedObject
{
public:
    enum IndexType
    {
        INDEX_8 = 1,
        INDEX_16 = 2,
        INDEX_32 = 3
    };

    // Takes a buffer name when the driver has buffer objects.
    tqgIndexSetOGL();
    ~tqgIndexSetOGL() override;

    // Room for count indices of a type; a count below 1 frees everything. A type outside 1 to 3 gives
    // a set without storage.
    void setSize(tqInt32 count, tqUint8 indexType);
    void lock();
    void unlock();
    // Writes index i with the set's width from value; false outside a lock, or past the count or the
    // mapped buffer.
    tqBool setIndex(tqInt32 i, const void* value);
    // The address of index i while locked, else null.
    void* getIndexPointer(tqInt32 i);

    tqUint8 getIndexType() const { return m_indexType; }
    tqInt32 getIndexSize() const { return m_indexSize; }
    tqInt32 getNumIndices() const { return m_numIndices; }
    tqUint32 getGLType() const { return m_glType; }
    void* getData() const { return m_data; }
    tqUint32 getBuffer() const { return m_buffer; }

private:
    void freeBlock();

    tqUint8 m_indexType;
    tqInt32 m_indexSize;
    tqInt32 m_numIndices;
    tqBool m_locked;
    void* m_data;
    tqBool m_ownsBlock;
    tqUint32 m_glType;
    tqUint32 m_buffer;
};
