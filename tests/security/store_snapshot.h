// Everything a backend database holds, as one text (every row of every table, in a fixed order),
// and every file of a folder: for checking that a refused request changed nothing.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace securitytest {

// "table: row" lines of every table (sqlite_ tables included), rows sorted; "" when the file
// cannot be opened.
std::string databaseSnapshot(const std::string& path);
// The names of the tables, sorted.
std::vector<std::string> tableNames(const std::string& path);
// Relative paths of every file below `folder`, sorted.
std::vector<std::string> filesBelow(const std::filesystem::path& folder);
// The whole file.
std::string readFile(const std::filesystem::path& path);

}  // namespace securitytest
