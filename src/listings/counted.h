#pragma once

#include <QString>
#include <cstdint>

namespace listings {

// A count in words as the messages give it: the number with blanks between its thousands and
// the noun in the Polish form for it: "1 wiersz", "3 wiersze", "1 048 576 wierszy".
QString counted(std::int64_t n, const char* one, const char* few, const char* many);

// The number alone with blanks between its thousands: "1 048 576".
QString groupedNumber(std::int64_t n);

} // namespace listings
