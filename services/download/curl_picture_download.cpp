// Picture download: libcurl transfer with a protocol list, size cap and time-out; a bounded decode.
#include "services/download/curl_picture_download.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "services/download/picture_address.h"

namespace services {
namespace {

// Fetches pictures on worker threads and posts the decoded result or an error to the device.
// download queues a job, run takes it and calls fetch outside the lock, then posts the answer
// under it. The mutex guards the queue and stopping_, while the atomic cancel_ reaches transfers
// and decodes already under way.
struct Transfer {
    std::vector<unsigned char> body;
    std::size_t cap = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
};

// The first test keeps cap - n from wrapping. With a cap of 100 and 90 bytes held, a block of 20
// is refused because 90 > 80. Returning less than was offered makes libcurl fail the transfer.
std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (n > t->cap || t->body.size() > t->cap - n) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.insert(t->body.end(), data, data + n);
    return n;
}

// libcurl calls this repeatedly during a transfer, and a nonzero return aborts it; this is how the
// destructor ends one early.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->cancel->load() ? 1 : 0;
}

void initCurlOnce() {
    // A static local is initialised once even if several threads arrive together, and the
    // constructor gets here before it starts its workers.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ready;
}

}  // namespace

std::atomic<bool>& allowHttpPictures(platform::Device& device) {
    struct Rule {
        std::atomic<bool> allow{false};
    };
    return device.global<Rule>().allow;
}

CurlPictureDownload::CurlPictureDownload(platform::Device& device, PictureDownloadLimits limits)
    : device_(device), limits_(limits), allowHttp_(allowHttpPictures(device)) {
    initCurlOnce();
    // Set before any thread starts, as the workers read the limits without a lock.
    limits_.decode.cancel = &cancel_;
    // A setting of 0 still gets one worker, and 20 gets 8.
    const int n = std::clamp(limits_.workers, 1, 8);
    for (int i = 0; i < n; ++i) workers_.emplace_back([this] { run(); });
}

CurlPictureDownload::~CurlPictureDownload() {
    {
        std::lock_guard lock(mutex_);
        // Changed under the lock so a worker about to sleep cannot miss it. Jobs still queued are
        // dropped without their callback being called.
        stopping_ = true;
        cancel_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    // Joined after the lock is released, since each worker needs it to see stopping_.
    for (auto& w : workers_) w.join();
}

// fetch reads both without the lock and may run on several workers at once, so `make` must cope
// with parallel calls.
void CurlPictureDownload::serveOwnPictures(std::string prefix, OwnPictures make) {
    std::lock_guard lock(mutex_);
    ownPrefix_ = std::move(prefix);
    ownPictures_ = std::move(make);
}

void CurlPictureDownload::download(const std::string& address,
                                   std::function<void(const platform::PictureDownloadResult&)> done) {
    std::future<void> posted;
    {
        std::lock_guard lock(mutex_);
        Job job{address, std::move(done), nullptr};
        if (limits_.answerNextFrame) {
            job.posted = std::make_shared<std::promise<void>>();
            // The future is taken before the job moves into the queue, where a worker may pick it
            // up at once.
            posted = job.posted->get_future();
        }
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    // Waits outside the lock, which the worker needs to take the job. It returns once the answer
    // is posted, not once `done` has run.
    if (posted.valid()) posted.wait();
}

void CurlPictureDownload::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        platform::PictureDownloadResult result = fetch(job.address);
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        // Posted under the lock: the destructor cannot finish (and the device go) in between.
        device_.post([done = std::move(job.done), result = std::move(result)] {
            if (done) done(result);
        });
        // Only after the post, so whoever waits in download finds the answer already with the
        // device.
        if (job.posted) job.posted->set_value();
    }
}

platform::PictureDownloadResult CurlPictureDownload::fetch(const std::string& address) {
    platform::PictureDownloadResult result;
    // Own pictures come before the address check, so their prefix need not be a web scheme. With
    // the prefix "own:", the address "own:7" asks for "7".
    if (!ownPrefix_.empty() && address.compare(0, ownPrefix_.size(), ownPrefix_) == 0) {
        if (auto bytes = ownPictures_(address.substr(ownPrefix_.size())))
            return decodedDownload(*bytes, address, limits_.decode);
        result.error = "no such picture: " + address;
        return result;
    }
    // Read once, so the address check and the protocol list below follow the same rule even if the
    // setting changes meanwhile.
    const bool allowHttp = allowHttp_.load();
    if (std::string problem = pictureAddressProblem(address, allowHttp); !problem.empty()) {
        result.error = problem;
        return result;
    }
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        result.error = "the download could not start";
        return result;
    }
    Transfer t;
    t.cap = limits_.maxBytes;
    t.cancel = &cancel_;
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    const char* protocols = allowHttp ? "http,https" : "https";
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    // Only these schemes, also after a redirect.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, limits_.timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits_.timeoutSeconds);
    // Helps only when the server announces a size; onData counts the bytes for the rest.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBytes));
    // Keeps libcurl from using signals for time-outs, which do not suit a process with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // An HTTP status of 400 or above becomes an error, so an error page is not decoded as a
    // picture.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    // Progress calls are off by default; without this onProgress would not run and cancelling
    // would have to wait for the time-out.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode rc = curl_easy_perform(c);
    // Tested before the general error, because a stop by onData arrives as a mere write error.
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        result.error = "the picture is larger than " + std::to_string(limits_.maxBytes) + " bytes";
        return result;
    }
    if (rc != CURLE_OK) {
        result.error = errorText[0] ? errorText : curl_easy_strerror(rc);
        return result;
    }
    return decodedDownload(t.body, address, limits_.decode);
}

CurlPictureDownload& installPictureDownload(platform::Device& device, PictureDownloadLimits limits) {
    struct Holder {
        std::unique_ptr<CurlPictureDownload> download;
    };
    Holder& h = device.global<Holder>();
    // The limits count only on the first call; later ones get the existing download and theirs are
    // ignored.
    if (!h.download) h.download = std::make_unique<CurlPictureDownload>(device, limits);
    platform::pictureDownload(device) = h.download.get();
    return *h.download;
}

}  // namespace services
