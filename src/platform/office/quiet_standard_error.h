#pragma once

namespace office {

// While it lives, what a library prints on standard error goes nowhere: libxlsxwriter prints
// its own English "[ERROR]" lines before it returns the fault the program reports in Polish.
// Standard error is one for the whole process, so it is held only around the library's calls.
class QuietStandardError {
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1; // the standard error to put back
};

} // namespace office
