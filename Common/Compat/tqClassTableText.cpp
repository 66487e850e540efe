/*
 * Turns a descriptor's name, flags and signature into the forms that table text needs.
 */
#include "Common/Compat/tqClassTableText.h"

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"

const char* tqClassTableText::nameOf(const tqClass& klass)
{
    return text(klass.getName());
}

tqBool tqClassTableText::isNotSerializable(const tqClass& klass)
{
    return (klass.getFlags() & tqClass::FLAGS_NOT_SERIALIZABLE) != 0;
}

void tqClassTableText::writeExternLine(tqOstream& out, const tqClass& klass)
{
    // Short signatures are padded with zeros, so 0x1A2B is written as 0x00001A2B.
    out.printf("\textern tqClass %sClass; /* 0x%08X */\r\n", nameOf(klass), unsigned(klass.getSignature(0)));
}
