/*
 * Keeps the one host pointer in a file-local variable, without owning it.
 */
#include "App/View/CTQGraphicsViewHost.h"

namespace
{
CTQGraphicsViewHost* s_host = nullptr;
} // namespace

CTQGraphicsViewHost* CTQGraphicsViewHost::Get()
{
    return s_host;
}

void CTQGraphicsViewHost::Set(CTQGraphicsViewHost* host)
{
    s_host = host;
}
