#pragma once
// Holding device objects in members: a slot holds one reference or null.

// Gives back the slot's reference, if any, and empties it, so a second call does nothing.
template <typename T> void tqgDX9ReleaseAndClear(T*& slot)
{
    if (slot != nullptr)
    {
        slot->Release();
        slot = nullptr;
    }
}

// Makes the slot hold its own reference to object (or null). The new reference is taken before the old
// one goes, so putting back the object already held never destroys it.
template <typename T> void tqgDX9Replace(T*& slot, T* object)
{
    if (object != nullptr)
    {
        object->AddRef();
    }
    tqgDX9ReleaseAndClear(slot);
    slot = object;
}
