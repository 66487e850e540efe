#pragma once
// The text form of a registry hive, as tqRegistryFile keeps it on disk:
//
//   LUMOREGISTRY 1
//   [Software\Tarqo\TarqoLumoscope\Settings]
//   "m_nTabIndex"=dword:00000000
//   "Filename"="lumostatdump.txt"
//   "ViewportCentX"=hex:00,00,00,00,00,00,e0,3f
//
// One line per key or value, ending in "\n". Key paths escape '%', ']' and control characters as
// %HH; value names and texts escape '\\', '"' and control characters as \\, \" and \xHH; every other
// byte passes unchanged. Dwords are eight hexadecimal digits, bytes two each, separated by commas.
// The reader accepts exactly this form (a "\r" before "\n" too) and refuses anything else as a whole,
// so that a damaged file is never half taken.

#include <string>

#include "Common/Base/tqBaseTypes.h"
#include "Platform/Registry/tqRegistry.h"

namespace tqRegistryText
{
std::string write(const tqRegistry& registry);

// Replaces out by the hive in data; on refusal out is empty and error says where and why.
tqBool read(const char* data, size_t size, tqRegistry& out, std::string& error);
} // namespace tqRegistryText
