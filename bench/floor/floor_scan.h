#pragma once

// The floor of the statistics: the least work a program can do for a one-period request over
// an agency folder, with nothing in between the file's bytes and the sums. `pol` and `rata`
// are mapped whole or read in pieces into each thread's buffer; `sdata` is compared on its stored
// bytes (YYYYMMDD); amounts are read as integers in cents and summed per agent code. No
// dictionaries, no work tables, no output.

#include <cstdint>
#include <map>
#include <string>

namespace floorscan {

struct Request {
    std::string folder;  // holds pol.dbf and rata.dbf
    char from[8], to[8]; // YYYYMMDD, inclusive
    int measure = 1;     // 1: premium; 2: policies, each counted once at its first row in
                         // file order; 3: premium and collection with the correction
    int threads = 1;
    bool read = false; // read with pread into each thread's buffer instead of mapped
};

struct Figures {
    std::int64_t przyp = 0; // cents
    std::int64_t ink0 = 0;  // cents, after the correction
    std::int64_t rows = 0;  // policy rows (measure 2: policies) and, for measure 3, instalment rows
};

// Sums per agent code (the first two bytes of `agent`). Throws std::runtime_error when a file
// cannot be mapped or lacks a field.
std::map<std::string, Figures> run(const Request& request);

// The best of `repeat` runs in milliseconds.
double bestMs(const Request& request, int repeat);

// The floor: the better of the tables mapped and read, `repeat` runs of each.
double floorMs(Request request, int repeat);

} // namespace floorscan
