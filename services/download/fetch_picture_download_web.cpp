// Picture download in a web page: the browser's fetch (emscripten_fetch), with the same size cap,
// time-out and decoding as the desktop's download; answers are handed over between frames.
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>

#include "platform/log.h"
#include "services/download/curl_picture_download.h"

namespace services {

namespace {

class FetchPictureDownload : public platform::PictureDownload {
public:
    FetchPictureDownload(platform::Device& device, PictureDownloadLimits limits)
        : device_(device), limits_(limits), alive_(std::make_shared<bool>(true)) {}
    ~FetchPictureDownload() override { *alive_ = false; }

    void download(const std::string& address,
                  std::function<void(const platform::PictureDownloadResult&)> done) override {
        const bool web = address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
        if (!web) {
            answer(std::move(done), {nullptr, "only http(s) addresses are downloaded here: " + address});
            return;
        }
        auto* job = new Job{this, alive_, address, std::move(done)};
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(limits_.timeoutSeconds * 1000);
        attr.userData = job;
        attr.onsuccess = &FetchPictureDownload::finished;
        attr.onerror = &FetchPictureDownload::finished;
        emscripten_fetch(&attr, address.c_str());
    }

private:
    struct Job {
        FetchPictureDownload* owner;
        std::shared_ptr<bool> alive;
        std::string address;
        std::function<void(const platform::PictureDownloadResult&)> done;
    };

    static void finished(emscripten_fetch_t* fetch) {
        std::unique_ptr<Job> job(static_cast<Job*>(fetch->userData));
        platform::PictureDownloadResult result;
        if (*job->alive) {
            FetchPictureDownload& self = *job->owner;
            if (fetch->status != 200) {
                result.error = "download of " + job->address + " failed (HTTP " + std::to_string(fetch->status) + ")";
            } else if (static_cast<std::size_t>(fetch->numBytes) > self.limits_.maxBytes) {
                result.error = "download of " + job->address + " is larger than " +
                               std::to_string(self.limits_.maxBytes) + " bytes";
            } else {
                const std::vector<unsigned char> bytes(fetch->data, fetch->data + fetch->numBytes);
                std::string error;
                if (auto p = decodePicture(bytes, job->address, self.limits_.maxSide, error))
                    result.picture = std::make_shared<const platform::Picture>(std::move(*p));
                else
                    result.error = "download of " + job->address + ": " + error;
            }
            self.answer(std::move(job->done), std::move(result));
        }
        emscripten_fetch_close(fetch);
    }

    void answer(std::function<void(const platform::PictureDownloadResult&)> done,
                platform::PictureDownloadResult result) {
        device_.post([done = std::move(done), result = std::move(result)] { done(result); });
    }

    platform::Device& device_;
    PictureDownloadLimits limits_;
    std::shared_ptr<bool> alive_;
};

}  // namespace

platform::PictureDownload& installPictureDownload(platform::Device& device, PictureDownloadLimits limits) {
    struct Holder {
        std::unique_ptr<FetchPictureDownload> download;
    };
    Holder& h = device.global<Holder>();
    if (!h.download) h.download = std::make_unique<FetchPictureDownload>(device, limits);
    platform::pictureDownload(device) = h.download.get();
    return *h.download;
}

}  // namespace services
