// Protected secret storage: small secrets (passwords, tokens) kept encrypted in the data folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Device;

// Values are encrypted with a key of this device kept in its own file (owner-only permissions);
// neither file holds a secret in the clear. A damaged file is set aside with a log line.
class SecretStore {
public:
    // `folder`: where the files live; empty keeps the secrets in memory only.
    SecretStore(Device& device, std::string folder);
    ~SecretStore();

    bool put(std::string_view key, std::string_view secret);
    std::optional<std::string> get(std::string_view key) const;
    void erase(std::string_view key);

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace platform
