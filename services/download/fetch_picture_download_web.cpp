// The browser's picture download: one fetch per picture, decoded when its bytes are in.
#include <emscripten/fetch.h>

#include <cstring>

#include "services/download/fetch_picture_download.h"
#include "services/download/picture_address.h"

namespace services {

std::atomic<bool>& allowHttpPictures(platform::Device& device) {
    struct Rule {
        std::atomic<bool> allow{false};
    };
    return device.global<Rule>().allow;
}

struct FetchPictureDownload::Job {
    FetchPictureDownload* owner;
    std::shared_ptr<bool> alive;
    std::string address;
    std::function<void(const platform::PictureDownloadResult&)> done;
};

FetchPictureDownload::FetchPictureDownload(platform::Device& device, PictureDownloadLimits limits)
    : device_(device), limits_(limits), alive_(std::make_shared<bool>(true)) {}

// Fetches still under way find their owner gone and deliver nothing.
FetchPictureDownload::~FetchPictureDownload() { *alive_ = false; }

void FetchPictureDownload::serveOwnPictures(std::string prefix, OwnPictures make) {
    ownPrefix_ = std::move(prefix);
    ownPictures_ = std::move(make);
}

void FetchPictureDownload::answer(std::function<void(const platform::PictureDownloadResult&)> done,
                                  platform::PictureDownloadResult result) {
    device_.post([done = std::move(done), result = std::move(result)] {
        if (done) done(result);
    });
}

void FetchPictureDownload::download(const std::string& address,
                                    std::function<void(const platform::PictureDownloadResult&)> done) {
    if (!ownPrefix_.empty() && address.compare(0, ownPrefix_.size(), ownPrefix_) == 0) {
        if (auto bytes = ownPictures_(address.substr(ownPrefix_.size())))
            answer(std::move(done), decodedDownload(*bytes, address, limits_.decode));
        else
            answer(std::move(done), {nullptr, "no such picture: " + address});
        return;
    }
    if (std::string problem = pictureAddressProblem(address, allowHttpPictures(device_).load()); !problem.empty()) {
        answer(std::move(done), {nullptr, problem});
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(limits_.timeoutSeconds * 1000);
    attr.userData = new Job{this, alive_, address, std::move(done)};
    attr.onsuccess = &FetchPictureDownload::finished;
    attr.onerror = &FetchPictureDownload::finished;
    emscripten_fetch(&attr, address.c_str());
}

void FetchPictureDownload::finished(emscripten_fetch_t* fetch) {
    std::unique_ptr<Job> job(static_cast<Job*>(fetch->userData));
    if (*job->alive) {
        FetchPictureDownload& self = *job->owner;
        platform::PictureDownloadResult result;
        if (fetch->status != 200) {
            result.error = "the download failed (HTTP " + std::to_string(fetch->status) + ")";
        } else if (static_cast<std::size_t>(fetch->numBytes) > self.limits_.maxBytes) {
            result.error = "the picture is larger than " + std::to_string(self.limits_.maxBytes) + " bytes";
        } else {
            const auto* bytes = reinterpret_cast<const unsigned char*>(fetch->data);
            result = decodedDownload(std::vector<unsigned char>(bytes, bytes + fetch->numBytes), job->address,
                                     self.limits_.decode);
        }
        self.answer(std::move(job->done), std::move(result));
    }
    emscripten_fetch_close(fetch);
}

FetchPictureDownload& installFetchPictureDownload(platform::Device& device, PictureDownloadLimits limits) {
    struct Holder {
        std::unique_ptr<FetchPictureDownload> download;
    };
    Holder& h = device.global<Holder>();
    if (!h.download) h.download = std::make_unique<FetchPictureDownload>(device, limits);
    platform::pictureDownload(device) = h.download.get();
    return *h.download;
}

}  // namespace services
