// Protected secret storage: values sealed with libsodium's secretbox under a per-device key file.
#include "platform/secrets.h"

#include <sodium.h>

#include <cstring>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/detail/device_key.h"
#include "platform/detail/files.h"
#include "platform/device.h"
#include "platform/log.h"

namespace platform {

// Holds named secrets in a map in memory and mirrors the whole map to one encrypted file.
// Construction obtains the key first and then opens the store file with it, so a store is never
// read without a key. Each change to the map seals and rewrites the complete file, while reads
// touch only the map. When there is no folder, or the crypto library or key file fails, the map
// still works but nothing reaches the disk.
struct SecretStore::Impl {
    Device& device;
    std::string folder;
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, std::string, std::less<>> values;
    unsigned char key[crypto_secretbox_KEYBYTES] = {};
    bool usable = false;  // false: memory only (no folder, or no working crypto)

    Impl(Device& d, std::string f) : device(d), folder(std::move(f)) {}
    ~Impl() { sodium_memzero(key, sizeof key); }

    std::string keyFile() const { return folder + "/secrets.key"; }
    std::string storeFile() const { return folder + "/secrets.bin"; }

    void setAside(const std::string& path, const std::string& why) {
        const std::string aside = files::setAside(path);
        device.log().error("Secret store file " + path + " is damaged (" + why + "); " +
                           (aside.empty() ? "it could not be moved aside" : "kept as " + aside) + "; starting empty");
    }

    // Fills `key` from its file, or generates and stores a new one. `fresh` tells load() that an
    // existing store file was sealed with some other key. False means the new key could not be
    // written; sealing with it would leave a file that no later run could open.
    bool loadKey(bool& fresh) {
        fresh = false;
        const detail::KeyRead read = detail::readDeviceKey(keyFile(), key, sizeof key);
        if (read == detail::KeyRead::Found) return true;
        if (read == detail::KeyRead::Damaged) setAside(keyFile(), "the key has the wrong length or does not open");
        crypto_secretbox_keygen(key);
        std::string error;
        if (!detail::writeDeviceKey(keyFile(), key, sizeof key, error)) {
            device.log().error("Secret store key not saved: " + error);
            return false;
        }
        fresh = true;
        return true;
    }

    void load() {
        if (folder.empty()) return;
        if (sodium_init() < 0) {
            device.log().error("Secret store: libsodium did not start; secrets are kept in memory only");
            return;
        }
        bool freshKey = false;
        if (!loadKey(freshKey)) return;
        // Set before the store file is read, so a missing or damaged store still lets later
        // changes be saved.
        usable = true;
        bool missing = false;
        auto data = files::readAll(storeFile(), missing);
        if (missing) return;
        // A store sealed under the lost key cannot be opened, so it is moved away before the next
        // save would write to its path.
        if (freshKey) {
            setAside(storeFile(), "its key is gone");
            return;
        }
        if (!data || data->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
            setAside(storeFile(), "it is too short");
            return;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(data->data());
        // The file is the nonce, then the MAC and ciphertext together. With a 24-byte nonce and
        // 16-byte MAC, a 100-byte file gives 76 sealed bytes and 60 of plain text. The size check
        // above keeps both subtractions from wrapping.
        const std::size_t sealed = data->size() - crypto_secretbox_NONCEBYTES;
        std::string plain(sealed - crypto_secretbox_MACBYTES, '\0');
        if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                       bytes + crypto_secretbox_NONCEBYTES, sealed, bytes, key) != 0) {
            setAside(storeFile(), "it does not open with this device's key");
            return;
        }
        try {
            const auto doc = nlohmann::json::parse(plain);
            if (!doc.is_object()) throw std::runtime_error("not an object");
            for (const auto& [k, v] : doc.items()) values.insert_or_assign(k, v.get<std::string>());
        } catch (const std::exception& e) {
            // A value that is not a string throws midway, after earlier entries were inserted;
            // clearing makes loading all or nothing.
            values.clear();
            setAside(storeFile(), e.what());
        }
        sodium_memzero(plain.data(), plain.size());
    }

    bool save() {
        // Without a folder, memory is the intended storage and this counts as success; with a
        // folder that could not be used, it is a failure.
        if (!usable) return folder.empty();
        nlohmann::json doc = nlohmann::json::object();
        for (const auto& [k, v] : values) doc[k] = v;
        std::string plain = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        std::string out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
        auto* bytes = reinterpret_cast<unsigned char*>(out.data());
        // Every save draws a new random nonce, because secretbox must not use one twice with the
        // same key.
        randombytes_buf(bytes, crypto_secretbox_NONCEBYTES);
        crypto_secretbox_easy(bytes + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                              plain.size(), bytes, key);
        sodium_memzero(plain.data(), plain.size());
        std::string error;
        if (!files::writeAtomically(storeFile(), out, 0600, error)) {
            device.log().error("Secrets not saved: " + error);
            return false;
        }
        return true;
    }
};

SecretStore::SecretStore(Device& device, std::string folder) : impl_(new Impl(device, std::move(folder))) {
    impl_->load();
}

SecretStore::~SecretStore() {
    for (auto& [k, v] : impl_->values) sodium_memzero(v.data(), v.size());
    delete impl_;
}

// The value is in memory even when this returns false; the result only tells whether the save
// succeeded.
bool SecretStore::put(std::string_view key, std::string_view secret) {
    impl_->values.insert_or_assign(std::string(key), std::string(secret));
    return impl_->save();
}

std::optional<std::string> SecretStore::get(std::string_view key) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return std::nullopt;
    return it->second;
}

void SecretStore::erase(std::string_view key) {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return;
    sodium_memzero(it->second.data(), it->second.size());
    impl_->values.erase(it);
    impl_->save();
}

}  // namespace platform
