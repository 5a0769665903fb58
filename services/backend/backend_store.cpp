// Chooses the record store a location names, and keeps passwords of store URLs out of messages.
#include "services/backend/backend_store.h"

#if !defined(__EMSCRIPTEN__)
#include "services/backend/postgres_backend_store.h"
#endif
#include "services/backend/sqlite_backend_store.h"

namespace services {

bool isPostgresLocation(const std::string& location) {
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::string redactedLocation(const std::string& location) {
    if (!isPostgresLocation(location)) return location;
    std::string out = location;
    const std::size_t start = out.find("://") + 3;
    // The user part ends at the last '@' before the path or the query (a password may hold '@').
    const std::size_t end = std::min(out.find('/', start), out.find('?', start));
    const std::size_t at = out.rfind('@', end == std::string::npos ? std::string::npos : end);
    if (at != std::string::npos && at >= start) {
        const std::size_t colon = out.find(':', start);
        if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
    }
    // password=... among the query parameters.
    for (std::size_t q = out.find('?'); q != std::string::npos; q = out.find('&', q + 1)) {
        const std::size_t name = q + 1;
        if (out.compare(name, 9, "password=") != 0) continue;
        const std::size_t value = name + 9;
        const std::size_t stop = out.find('&', value);
        out.replace(value, (stop == std::string::npos ? out.size() : stop) - value, "***");
    }
    return out;
}

std::unique_ptr<BackendStore> BackendStore::open(const std::string& location, std::string& error) {
    if (isPostgresLocation(location)) {
#if defined(__EMSCRIPTEN__)
        error = "PostgreSQL is not part of the browser build; its records are kept in SQLite";
        return nullptr;
#else
        return openPostgresBackendStore(location, error);
#endif
    }
    return openSqliteBackendStore(location, error);
}

}  // namespace services
