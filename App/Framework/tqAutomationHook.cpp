/*
 * Keeps one unowned hook pointer; a later Install replaces the earlier one.
 */
#include "App/Framework/tqAutomationHook.h"

namespace
{
tqAutomationHook* s_hook = nullptr;
} // namespace

tqAutomationHook* tqAutomationHook::Get()
{
    return s_hook;
}

void tqAutomationHook::Install(tqAutomationHook* hook)
{
    s_hook = hook;
}
