#pragma once

// Holds the C numeric locale on the calling thread while it lives. libxlsxwriter formats numbers
// with the C library's printf; under a decimal-comma LC_NUMERIC (a Qt program takes it from the
// environment) it would write "1234,5" into the sheet XML, which spreadsheet programs refuse.
namespace office {

class CNumericLocale {
public:
    CNumericLocale();
    ~CNumericLocale();
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
#ifdef _WIN32
    // Windows: _configthreadlocale(_ENABLE_PER_THREAD_LOCALE), then setlocale(LC_NUMERIC, "C")
    // on this thread; the destructor restores both.
    int previousMode_ = 0;
    char previous_[64] = {};
#else
    // POSIX: a thread locale from newlocale()/uselocale(), so other threads are unaffected.
    void* cLocale_ = nullptr;
    void* previous_ = nullptr;
#endif
};

} // namespace office
