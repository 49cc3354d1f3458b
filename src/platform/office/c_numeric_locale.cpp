#include "platform/office/c_numeric_locale.h"

#include <clocale>
#include <cstring>

#ifndef _WIN32
#include <locale.h>
#endif

namespace office {

#ifdef _WIN32

CNumericLocale::CNumericLocale() {
    previousMode_ = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    if (const char* now = std::setlocale(LC_NUMERIC, nullptr))
        std::strncpy(previous_, now, sizeof previous_ - 1);
    std::setlocale(LC_NUMERIC, "C");
}

CNumericLocale::~CNumericLocale() {
    if (previous_[0] != '\0')
        std::setlocale(LC_NUMERIC, previous_);
    _configthreadlocale(previousMode_);
}

#else

CNumericLocale::CNumericLocale() {
    // The thread's other categories stay as they are; only LC_NUMERIC becomes "C".
    locale_t base = duplocale(uselocale(nullptr));
    locale_t c = base ? newlocale(LC_NUMERIC_MASK, "C", base) : nullptr;
    if (!c) {
        if (base)
            freelocale(base);
        return; // cannot happen for "C"; writing goes on in the current locale
    }
    cLocale_ = c;
    previous_ = uselocale(c);
}

CNumericLocale::~CNumericLocale() {
    if (!cLocale_)
        return;
    uselocale(static_cast<locale_t>(previous_));
    freelocale(static_cast<locale_t>(cLocale_));
}

#endif

} // namespace office
