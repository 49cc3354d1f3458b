// floor-scan: the floor of a one-period statistics request on an agency folder, with 15
// threads and with one, the tables mapped and read, and the sums it found (to check it did
// the same work).
//
//     floor-scan DIR [FROM TO] [--measure 1|2|3] [--repeat N]      (dates YYYYMMDD)

#include "floor_scan.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    floorscan::Request r;
    std::memcpy(r.from, "20240101", 8);
    std::memcpy(r.to, "20241231", 8);
    int repeat = 5, dates = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--measure" && i + 1 < argc)
            r.measure = std::stoi(argv[++i]);
        else if (a == "--repeat" && i + 1 < argc)
            repeat = std::stoi(argv[++i]);
        else if (r.folder.empty())
            r.folder = a;
        else if (a.size() == 8 && dates < 2)
            std::memcpy(dates++ == 0 ? r.from : r.to, a.data(), 8);
    }
    if (r.folder.empty()) {
        std::fprintf(stderr, "usage: floor-scan DIR [FROM TO] [--measure 1|2|3] [--repeat N]\n");
        return 2;
    }
    try {
        for (int threads : {15, 1})
            for (bool read : {false, true}) {
                r.threads = threads;
                r.read = read;
                std::printf("measure %d, %2d threads, %s: %8.1f ms\n", r.measure, threads,
                            read ? "read  " : "mapped", floorscan::bestMs(r, repeat));
            }
        long long p = 0, k = 0, n = 0;
        for (const auto& [code, f] : floorscan::run(r)) {
            p += f.przyp;
            k += f.ink0;
            n += f.rows;
        }
        std::printf("rows %lld, premium %lld.%02lld, collection %lld.%02lld\n", n, p / 100, p % 100,
                    k / 100, k % 100);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
