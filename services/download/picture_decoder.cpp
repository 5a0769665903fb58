// Choosing the decoder from the picture's first bytes.
#include "services/download/picture_decoder.h"

#include <cstring>
#include <memory>

#include "platform/picture_download.h"

namespace services {

std::optional<platform::Picture> decodePicture(const std::vector<unsigned char>& bytes, const std::string& name,
                                               const PictureDecodeLimits& limits, std::string& error) {
    static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr unsigned char kJpeg[3] = {0xff, 0xd8, 0xff};
    if (bytes.empty()) {
        error = "empty answer";
        return std::nullopt;
    }
    std::optional<platform::Picture> p;
    if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0)
        p = decodePng(bytes.data(), bytes.size(), limits, error);
    else if (bytes.size() >= sizeof kJpeg && std::memcmp(bytes.data(), kJpeg, sizeof kJpeg) == 0)
        p = decodeJpeg(bytes.data(), bytes.size(), limits, error);
    else
        error = "not a PNG or JPEG picture";
    if (p) p->name = name;
    return p;
}

platform::PictureDownloadResult decodedDownload(const std::vector<unsigned char>& bytes, const std::string& address,
                                                const PictureDecodeLimits& limits) {
    platform::PictureDownloadResult result;
    std::string why;
    if (auto p = decodePicture(bytes, address, limits, why))
        result.picture = std::make_shared<const platform::Picture>(std::move(*p));
    else
        result.error = why;
    return result;
}

}  // namespace services
