// Which picture addresses the download fetches: only https:// (and http:// where the device's
// settings allow it), never a local file or any other scheme, and only plain printable text.
#pragma once

#include <string>

namespace services {

constexpr std::size_t kMaxPictureAddressLength = 2048;

// "" when `address` may be fetched, else why not.
std::string pictureAddressProblem(const std::string& address, bool allowHttp);

}  // namespace services
