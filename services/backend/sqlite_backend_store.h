// The backend's record store on SQLite: versioned schema, WAL with full sync.
#pragma once

#include <memory>
#include <string>

#include "services/backend/backend_store.h"

namespace services {

// Opens (creating when missing) the database at `path`; an empty path keeps it in memory.
std::unique_ptr<BackendStore> openSqliteBackendStore(const std::string& path, std::string& error);

}  // namespace services
