// asio, included after the standard library's configuration: asio picks its allocator from that
// configuration, and every file must pick the same one (a file that includes <asio.hpp> before any
// standard header would free with another function than the one that allocated).
#pragma once

#include <cstddef>
// clang-format off
#include <asio.hpp>
// clang-format on
