// The desktop's device key: the raw bytes in a file only its owner may read.
#include <sodium.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/detail/device_key.h"
#include "platform/detail/files.h"

namespace platform::detail {

KeyRead readDeviceKey(const std::string& path, unsigned char* key, std::size_t size) {
    bool missing = false;
    auto data = files::readAll(path, missing);
    if (missing) return KeyRead::Missing;
    if (!data || data->size() != size) return KeyRead::Damaged;
    std::memcpy(key, data->data(), size);
    ::chmod(path.c_str(), 0600);
    sodium_memzero(data->data(), data->size());
    return KeyRead::Found;
}

bool writeDeviceKey(const std::string& path, const unsigned char* key, std::size_t size, std::string& error) {
    return files::writeAtomically(path, std::string_view(reinterpret_cast<const char*>(key), size), 0600, error);
}

}  // namespace platform::detail
