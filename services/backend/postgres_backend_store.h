// The backend's record store on PostgreSQL (libpq): versioned schema, transactions for every
// all-or-nothing write, parameters only as bound values.
#pragma once

#include <memory>
#include <string>

#include "services/backend/backend_store.h"

namespace services {

// Connects to the database a postgresql:// URL names and brings its schema up to date. None, with
// `error` naming the fix (and no password), when the server cannot be reached or the schema is
// newer than this program's.
std::unique_ptr<BackendStore> openPostgresBackendStore(const std::string& url, std::string& error);

}  // namespace services
