#include "Common/Base/System/Io/Util/tqCLocale.h"

locale_t tqGetCLocale()
{
    // A function-local static is created once even when threads race to the first call.
    static const locale_t s_cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return s_cLocale != locale_t(0) ? s_cLocale : LC_GLOBAL_LOCALE;
}
