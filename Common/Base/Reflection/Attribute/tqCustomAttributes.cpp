/*
 * Finds an attribute's value by a linear, exact-name search; the result points into the attribute
 * array itself, so it lasts only as long as that array.
 */
#include "Common/Base/Reflection/Attribute/tqCustomAttributes.h"

#include "Common/Base/Container/String/tqCharString.h"

const tqVariant* tqCustomAttributes::getAttribute(const char* name) const
{
    if (name == nullptr)
    {
        return nullptr;
    }
    for (int i = 0; i < m_numAttributes; ++i)
    {
        const char* attributeName = m_attributes[i].m_name;
        if (attributeName != nullptr && tqCharString::strCmp(attributeName, name) == 0)
        {
            return &m_attributes[i].m_value;
        }
    }
    return nullptr;
}
