#pragma once
// A callback as the client API takes it: the function and the user value handed back to it, stored,
// copied and cleared as one.

template <typename F> struct tqLumoCallback
{
    F m_function = nullptr;
    void* m_user = nullptr;
};
