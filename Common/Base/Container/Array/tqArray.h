#pragma once
// The library's growable array, its form with inline storage, and the other array records that
// reflection knows. Element operations are inline; every reallocation goes through tqArrayUtil.
//
// Storage may be a caller's buffer, inline storage of the containing object or the thread's stack
// area: such storage carries DONT_DEALLOCATE_FLAG and is never freed by the array. Once the array
// outgrows it, the elements move to owned storage (memory class 24) and the flag is cleared.
//
// Elements move between storages as raw bytes, so an element type must stay valid when its bytes are
// copied to another address (it holds no pointer into itself). Every type of the library does.

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArrayUtil.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Debug/tqDebugAssert.h"

class tqClass;

template <typename T> class tqArray : public tqArrayBase
{
public:
    typedef T ElementType;

    tqArray()
    {
        m_data = nullptr;
        m_size = 0;
        m_capacityAndFlags = 0;
    }

    // An array over a caller's buffer of capacity elements whose first size elements are in use.
    tqArray(T* buffer, tqInt32 size, tqInt32 capacity)
    {
        m_data = buffer;
        m_size = size;
        m_capacityAndFlags = DONT_DEALLOCATE_FLAG | (capacity & CAPACITY_MASK);
    }

    tqArray(const tqArray& other) : tqArray() { copyFrom(other); }

    // Takes over owned storage; storage that the other array does not own is copied instead, so that
    // no array is left pointing at a buffer whose owner may go away first.
    tqArray(tqArray&& other) : tqArray()
    {
        if (other.isOwned())
        {
            swap(other);
        }
        else
        {
            copyFrom(other);
        }
    }

    tqArray& operator=(const tqArray& other)
    {
        if (this != &other)
        {
            copyFrom(other);
        }
        return *this;
    }

    tqArray& operator=(tqArray&& other)
    {
        if (this == &other)
        {
            return *this;
        }
        if (other.isOwned())
        {
            clearAndDeallocate();
            swap(other);
        }
        else
        {
            copyFrom(other);
        }
        return *this;
    }

    ~tqArray()
    {
        destroyElements(0, m_size);
        releaseStorage();
    }

    tqInt32 getSize() const { return m_size; }
    tqBool isEmpty() const { return m_size == 0; }

    // Reads between size and capacity are caught here: the sanitizers cannot see them.
    T& operator[](tqInt32 i)
    {
        TQ_DEBUG_ASSERT(i >= 0 && i < m_size);
        return data()[i];
    }
    const T& operator[](tqInt32 i) const
    {
        TQ_DEBUG_ASSERT(i >= 0 && i < m_size);
        return data()[i];
    }

    T* begin() { return data(); }
    T* end() { return data() + m_size; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + m_size; }

    T& back()
    {
        TQ_DEBUG_ASSERT(m_size > 0);
        return data()[m_size - 1];
    }
    const T& back() const
    {
        TQ_DEBUG_ASSERT(m_size > 0);
        return data()[m_size - 1];
    }

    // Appends a copy of e; e may be an element of this array. TQ_FAILURE, with nothing appended, when
    // the array cannot grow (the allocation failure is reported). Callers for whom a lost element
    // loses data use this form.
    [[nodiscard]] tqResult tryPushBack(const T& e)
    {
        if (m_size == getCapacity())
        {
            T copy(e); // e may live in the storage that growing frees
            if (tqArrayUtil::reserveMore(*this, tqInt32(sizeof(T))) != TQ_SUCCESS)
            {
                return TQ_FAILURE;
            }
            new (data() + m_size) T(std::move(copy));
        }
        else
        {
            new (data() + m_size) T(e);
        }
        m_size++;
        return TQ_SUCCESS;
    }

    [[nodiscard]] tqResult tryPushBack(T&& e)
    {
        if (m_size == getCapacity())
        {
            T moved(std::move(e)); // e may live in the storage that growing frees
            if (tqArrayUtil::reserveMore(*this, tqInt32(sizeof(T))) != TQ_SUCCESS)
            {
                return TQ_FAILURE;
            }
            new (data() + m_size) T(std::move(moved));
        }
        else
        {
            new (data() + m_size) T(std::move(e));
        }
        m_size++;
        return TQ_SUCCESS;
    }

    // tryPushBack for callers that can go on without the element (caches, reports).
    void pushBack(const T& e) { (void)tryPushBack(e); }
    void pushBack(T&& e) { (void)tryPushBack(std::move(e)); }

    // Appends n default-initialised elements and returns the first, or null when the array cannot grow.
    T* expandBy(tqInt32 n)
    {
        const tqInt32 oldSize = m_size;
        if (n < 0 || n > CAPACITY_MASK - oldSize || reserve(oldSize + n) != TQ_SUCCESS)
        {
            return nullptr;
        }
        constructElements(oldSize, oldSize + n);
        m_size = oldSize + n;
        return data() + oldSize;
    }

    void popBack()
    {
        TQ_DEBUG_ASSERT(m_size > 0);
        m_size--;
        data()[m_size].~T();
    }

    // New elements are default-initialised (left as they are for plain types).
    tqResult setSize(tqInt32 n)
    {
        if (n < 0 || reserve(n) != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
        if (n < m_size)
        {
            destroyElements(n, m_size);
        }
        else
        {
            constructElements(m_size, n);
        }
        m_size = n;
        return TQ_SUCCESS;
    }

    tqResult setSize(tqInt32 n, const T& fill)
    {
        if (n < 0)
        {
            return TQ_FAILURE;
        }
        if (n > getCapacity())
        {
            T copy(fill); // fill may live in the storage that growing frees
            if (reserve(n) != TQ_SUCCESS)
            {
                return TQ_FAILURE;
            }
            fillElements(m_size, n, copy);
        }
        else if (n > m_size)
        {
            fillElements(m_size, n, fill);
        }
        destroyElements(n, m_size);
        m_size = n;
        return TQ_SUCCESS;
    }

    // Room for n elements: when the capacity is below n it grows to the larger of n and twice the
    // capacity.
    tqResult reserve(tqInt32 n)
    {
        const tqInt32 capacity = getCapacity();
        if (capacity >= n)
        {
            return TQ_SUCCESS;
        }
        const tqInt32 twice = capacity > CAPACITY_MASK / 2 ? CAPACITY_MASK : 2 * capacity;
        return tqArrayUtil::reserve(*this, n > twice ? n : twice, tqInt32(sizeof(T)));
    }

    // Room for n elements with no extra growth.
    tqResult reserveExactly(tqInt32 n)
    {
        if (getCapacity() >= n)
        {
            return TQ_SUCCESS;
        }
        return tqArrayUtil::reserve(*this, n, tqInt32(sizeof(T)));
    }

    // Size 0; the storage is kept.
    void clear()
    {
        destroyElements(0, m_size);
        m_size = 0;
    }

    // Size 0 and owned storage freed; the array is then {null, 0, 0} (bit 30 kept).
    void clearAndDeallocate()
    {
        clear();
        releaseStorage();
        m_data = nullptr;
        m_capacityAndFlags &= KEPT_FLAG;
    }

    // Removes the element at index; the last element moves into its place.
    void removeAt(tqInt32 index)
    {
        TQ_DEBUG_ASSERT(index >= 0 && index < m_size);
        data()[index].~T();
        m_size--;
        if (index != m_size)
        {
            relocate(index, m_size, 1);
        }
    }

    // Removes the element at index and keeps the order of the others.
    void removeAtAndCopy(tqInt32 index)
    {
        TQ_DEBUG_ASSERT(index >= 0 && index < m_size);
        data()[index].~T();
        m_size--;
        relocate(index, index + 1, m_size - index);
    }

    // Inserts a copy of e before index (0 to size); e may be an element of this array.
    tqResult insertAt(tqInt32 index, const T& e)
    {
        if (index < 0 || index > m_size)
        {
            return TQ_FAILURE;
        }
        T copy(e); // e may be one of the elements that move, or live in storage that growing frees
        if (m_size == getCapacity() && (m_size == CAPACITY_MASK || reserve(m_size + 1) != TQ_SUCCESS))
        {
            return TQ_FAILURE;
        }
        relocate(index + 1, index, m_size - index);
        new (data() + index) T(std::move(copy));
        m_size++;
        return TQ_SUCCESS;
    }

    // The first index in [start, end) whose element equals e, or -1; end -1 means the size.
    tqInt32 indexOf(const T& e, tqInt32 start = 0, tqInt32 end = -1) const
    {
        if (end < 0 || end > m_size)
        {
            end = m_size;
        }
        for (tqInt32 i = start < 0 ? 0 : start; i < end; i++)
        {
            if (data()[i] == e)
            {
                return i;
            }
        }
        return -1;
    }

    // Exchanges storage, size and capacity word with the other array.
    void swap(tqArray& other)
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacityAndFlags, other.m_capacityAndFlags);
    }

    // Runs on a caller's buffer that the array never frees; the first size elements are in use.
    void setDataUserFree(T* buffer, tqInt32 size, tqInt32 capacity)
    {
        adopt(buffer, size, DONT_DEALLOCATE_FLAG | (capacity & CAPACITY_MASK));
    }

    // Takes over storage of capacity elements from the calling thread's thread memory
    // (allocateChunk of capacity x sizeof(T) bytes); the array frees it.
    void setDataAutoFree(T* storage, tqInt32 size, tqInt32 capacity)
    {
        adopt(storage, size, capacity & CAPACITY_MASK);
    }

protected:
    T* data() { return static_cast<T*>(m_data); }
    const T* data() const { return static_cast<const T*>(m_data); }

    void releaseStorage()
    {
        if (isOwned() && m_data != nullptr)
        {
            tqThreadMemory::getInstance().deallocateChunk(m_data, getCapacity() * tqInt32(sizeof(T)),
                                                          TQ_MEMORY_CLASS_ARRAY);
        }
    }

    void adopt(T* storage, tqInt32 size, tqInt32 capacityAndFlags)
    {
        destroyElements(0, m_size);
        releaseStorage();
        m_data = storage;
        m_size = size;
        m_capacityAndFlags = (m_capacityAndFlags & KEPT_FLAG) | capacityAndFlags;
    }

    void copyFrom(const tqArray& other)
    {
        clear();
        if (reserveExactly(other.m_size) != TQ_SUCCESS)
        {
            return;
        }
        for (tqInt32 i = 0; i < other.m_size; i++)
        {
            new (data() + i) T(other.data()[i]);
        }
        m_size = other.m_size;
    }

    // Moves count elements from index from to index to as raw bytes (the ranges may overlap).
    void relocate(tqInt32 to, tqInt32 from, tqInt32 count)
    {
        if (count > 0)
        {
            std::memmove(static_cast<void*>(data() + to), static_cast<const void*>(data() + from),
                         sizeof(T) * std::size_t(count));
        }
    }

    void constructElements(tqInt32 from, tqInt32 to)
    {
        if constexpr (!std::is_trivially_default_constructible_v<T>)
        {
            for (tqInt32 i = from; i < to; i++)
            {
                new (data() + i) T;
            }
        }
    }

    void fillElements(tqInt32 from, tqInt32 to, const T& fill)
    {
        for (tqInt32 i = from; i < to; i++)
        {
            new (data() + i) T(fill);
        }
    }

    void destroyElements(tqInt32 from, tqInt32 to)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
        {
            for (tqInt32 i = from; i < to; i++)
            {
                data()[i].~T();
            }
        }
    }
};

static_assert(sizeof(tqArray<char>) == sizeof(void*) + 8, "an array is a data pointer and two 32-bit words");

// An array whose first N elements live inside the object itself; it moves to owned storage only when
// it outgrows them. Copies keep their own inline storage.
template <typename T, int N> class tqInplaceArray : public tqArray<T>
{
    static_assert(N > 0 && N <= tqArrayBase::CAPACITY_MASK, "inline capacity must be expressible");

public:
    tqInplaceArray() { useInlineStorage(); }

    tqInplaceArray(const tqInplaceArray& other) : tqArray<T>()
    {
        useInlineStorage();
        tqArray<T>::operator=(other);
    }

    tqInplaceArray& operator=(const tqInplaceArray& other)
    {
        tqArray<T>::operator=(other);
        return *this;
    }

private:
    void useInlineStorage()
    {
        this->m_data = reinterpret_cast<T*>(m_storage);
        this->m_size = 0;
        this->m_capacityAndFlags = tqArrayBase::DONT_DEALLOCATE_FLAG | N;
    }

    alignas(T) unsigned char m_storage[sizeof(T) * N];
};

// Data pointer and 32-bit count; the storage belongs to whoever made it.
struct tqSimpleArray
{
    void* m_data;
    tqInt32 m_size;
};

// An array whose element class travels with it.
struct tqHomogeneousArray
{
    const tqClass* m_class;
    void* m_data;
    tqInt32 m_size;
};
