// A loop's own CPU time, for the share of its core it uses.
#include "server/write_batching.h"

#include <time.h>

namespace server {

double WriteBatching::threadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace server
