// SPDX-License-Identifier: MIT
// Not a Google Benchmark: writes a profile database of seven-layer profiles
// with full histories for bench/launch-times to start the application on.
//   lorvo_bench_seed_library FILE PROFILES [VERSIONS]
#include "LibraryWorkloads.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE PROFILES [VERSIONS]\n", argv[0]);
        return 2;
    }
    const int profiles = std::stoi(argv[2]);
    const int versions = argc > 3 ? std::stoi(argv[3]) : lorvo::bench::fullHistory;
    lorvo::bench::seedLibrary(argv[1], &lorvo::SQLiteProfileStore::systemNow, 8, versions, profiles);
    return 0;
}
