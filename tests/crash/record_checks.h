// The checks of a record database after a crash: every acknowledged write of the crash writers is
// there whole, the one in flight is there whole or not at all, the store opens, and an SQLite file passes its own
// integrity check. Used by the tests that kill a writer and those that kill ludo-server.
#pragma once

#include <cstdint>
#include <string>

namespace crashtest {

struct RecordCheckStats {
    unsigned long long inFlightFound = 0;  // kills after which the unacknowledged write had landed
};

// gtest assertions on the store at `path` (an SQLite file or a postgresql:// URL) after writes 0 .. acknowledged - 1
// (made with recordWrite(i, slots)) were acknowledged.
void checkRecordDatabase(const std::string& path, unsigned long long acknowledged, uint64_t slots,
                         RecordCheckStats& stats);

}  // namespace crashtest
