// Writes player-record updates to the embedded backend's database, one transaction each, and prints
// "ack N" once write N has been acknowledged. The crash tests kill it at random moments.
//
//   crash_record_writer DATABASE FIRST COUNT
#include <cstdio>
#include <cstdlib>
#include <string>

#include "services/backend/backend_store.h"
#include "tests/crash/crash_payload.h"

// Stores a numbered range of writes in one account's record and reports each on standard output
// after the store has accepted it. It can be started again on the same database, since it makes
// the account only when absent and takes its first number from the caller. Errors go to standard
// error with a nonzero exit, which keeps them apart from the acks.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: crash_record_writer DATABASE FIRST COUNT\n");
        return 2;
    }
    std::string error;
    auto store = services::BackendStore::open(argv[1], error);
    if (!store) {
        std::fprintf(stderr, "crash_record_writer: %s\n", error.c_str());
        return 1;
    }
    if (!store->accountById(crashtest::kAccountId)) {
        services::Account account;
        account.id = crashtest::kAccountId;
        account.displayName = "Crash";
        if (store->insertAccount(account) != services::StoreResult::Ok) {
            std::fprintf(stderr, "crash_record_writer: cannot make the account\n");
            return 1;
        }
    }
    const unsigned long long first = std::strtoull(argv[2], nullptr, 10);
    const unsigned long long count = std::strtoull(argv[3], nullptr, 10);
    // FIRST 120 and COUNT 180 cover writes 120 to 299. A write that landed without its ack is
    // repeated after a restart with identical values.
    for (unsigned long long i = first; i < first + count; ++i) {
        // All three keys go in one call, so finding only one of the pair reveals a torn write.
        const std::map<std::string, std::string> values{{crashtest::keyA(i), crashtest::payload(i, 'a')},
                                                        {crashtest::keyB(i), crashtest::payload(i, 'b')},
                                                        {"last", std::to_string(i)}};
        if (store->writeRecord(crashtest::kAccountId, values, true) != services::StoreResult::Ok) {
            std::fprintf(stderr, "crash_record_writer: write %llu failed\n", i);
            return 1;
        }
        // Printing before the store's answer could acknowledge a write that a kill then prevents.
        std::printf("ack %llu\n", i);
        // Output to a pipe is buffered in the process, and unflushed acks would be lost with it on
        // SIGKILL.
        std::fflush(stdout);
    }
    return 0;
}
