#pragma once
// Text numbers of files and the wire must not follow the process locale (the GUI toolkit may set one).

#include <locale.h>

// The "C" locale, created once per process and never freed.
locale_t tqGetCLocale();

// Makes the calling thread use the "C" locale for the lifetime of the object.
class tqCLocaleScope
{
public:
    tqCLocaleScope() : m_previous(uselocale(tqGetCLocale())) {}
    ~tqCLocaleScope() { uselocale(m_previous); }
    tqCLocaleScope(const tqCLocaleScope&) = delete;
    tqCLocaleScope& operator=(const tqCLocaleScope&) = delete;

private:
    locale_t m_previous;
};
