// The share sheet stand-in: its panel, the clipboard copy and the outbox record.
#include "services/share_sheet/local_share_sheet.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/device_services.h"
#include "platform/log.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/script.h"
#include "platform/widgets.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace services {

// Lives on the panel: reports the panel's end to the sheet, however it ends.
class ShareSheetPanel : public platform::Script {
    LUDO_SCRIPT(ShareSheetPanel)
public:
    static void describe(platform::ClassBuilder<ShareSheetPanel>&) {}
    // Null means there is nobody to report to: close() clears it before destroying the panel, so
    // only an end the sheet did not start reaches panelGone().
    LocalShareSheet* sheet = nullptr;
    void onDestroy() override {
        // The id goes along so that the sheet can tell its current panel from an earlier one.
        if (sheet) sheet->panelGone(gameObject().id());
    }
};

namespace {

namespace fs = std::filesystem;

// An empty part is found at position 0, so an empty pattern matches everything in
// findMatchingTarget().
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A small picture of the attached PNG, or null when it cannot be read.
platform::PictureRef thumbnail(const std::string& path) {
    // A file that cannot be opened reads as no bytes and ends as null below, like an empty one.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return nullptr;
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds, so the pixels take w * h * 4 bytes; n
    // receives the file's own channel count and is not used.
    unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!px) return nullptr;
    auto pic = std::make_shared<platform::Picture>();
    pic->name = "share_thumbnail";
    pic->width = w;
    pic->height = h;
    // The picture takes its own copy, because the decoder's buffer is freed next. Widening w first
    // keeps the product out of int arithmetic.
    pic->rgba.assign(px, px + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(px);
    return pic;
}

platform::SceneObject& make(platform::Device& d, const std::string& name, platform::SceneObject* parent,
                            platform::Vec3 at, platform::Vec2 size, const char* picture) {
    platform::SceneObject& o = d.scenes().create(name, parent);
    o.setPosition(at);
    o.setSize(size);
    if (picture) o.add<platform::Image>().picture = d.pictures().get(picture);
    return o;
}

platform::Text& text(platform::SceneObject& o, const std::string& s, float size, platform::Color c, bool bold) {
    auto& t = o.add<platform::Text>();
    t.text = s;
    t.fontSize = size;
    t.color = c;
    t.bold = bold;
    return t;
}

}  // namespace

void LocalShareSheet::share(const platform::ShareRequest& request) {
    // A share still waiting is dropped unrecorded. This has to come before the focus is taken
    // below, since close() gives the focus back.
    if (isOpen()) close();
    pending_ = request;
    openPanel();
    device_.setApplicationFocus(false);
}

bool LocalShareSheet::targetExists(const std::string& package, const std::string& className) {
    // An empty class name asks for the package alone.
    return package == kPackage && (className.empty() || className == kClass);
}

std::string LocalShareSheet::findMatchingTarget(const std::string& packagePattern, const std::string& classPattern) {
    // Both patterns are plain, case-sensitive substrings: "outbox" is found in the package but not
    // in the class "Outbox".
    if (!contains(kPackage, packagePattern) || !contains(kClass, classPattern)) return "";
    return std::string(kPackage) + ">" + kClass;
}

// The id is looked up each time, so a panel that its scene no longer holds counts as closed even
// if panel_ still names it.
bool LocalShareSheet::isOpen() const { return panel_ != platform::kNoObject && device_.scenes().findById(panel_); }

void LocalShareSheet::openPanel() {
    platform::Device& d = device_;
    const platform::Color ink = platform::Color::rgb(0x2a2340);
    platform::SceneObject& root = make(d, "ShareSheet", nullptr, {540, 960, 0}, {1080, 1920}, "overlay_dim");
    root.add<ShareSheetPanel>().sheet = this;
    panel_ = root.id();
    // The card ends above the banner strip, and is only as tall as a picture to show needs.
    platform::PictureRef pic = pending_.files.empty() ? nullptr : thumbnail(pending_.files.front());
    // The bottom edge is fixed and the top moves: with a picture the card runs from 560 to 1720,
    // without one from 1000.
    const float bottom = 1720, height = pic ? 1160 : 720, top = bottom - height;
    make(d, "ShareSheetCard", &root, {540, top + height / 2, 0}, {1000, height}, "panel");
    make(d, "ShareSheetTitleBar", &root, {540, top + 20, 0}, {700, 130}, "title_bar");
    text(make(d, "ShareSheetTitle", &root, {540, top + 16, 0}, {660, 100}, nullptr),
         pending_.chooserTitle.empty() ? "Share with" : pending_.chooserTitle, 52, platform::Color::white(), true);
    std::string body = pending_.subject.empty() ? pending_.text : pending_.subject + "\n" + pending_.text;
    if (!pending_.link.empty()) body += "\n" + pending_.link;
    text(make(d, "ShareSheetText", &root, {540, top + 210, 0}, {880, 220}, nullptr), body, 38, ink, false);
    std::string files;
    for (const std::string& f : pending_.files) files += (files.empty() ? "" : ", ") + fs::path(f).filename().string();
    text(make(d, "ShareSheetFile", &root, {540, top + 360, 0}, {880, 60}, nullptr),
         files.empty() ? "No file attached" : "File: " + files, 36, platform::Color::rgb(0x6a6480), false);
    if (pic) {
        // The height is fixed and the width follows the picture's proportions: 1080 by 1920 is
        // shown 225 wide. Multiplying by the float h first avoids an integer division.
        const float h = 400, w = pic->height > 0 ? h * pic->width / pic->height : h;
        make(d, "ShareSheetPicture", &root, {540, top + 620, 0}, {w, h}, nullptr).add<platform::Image>().picture = pic;
    }
    text(make(d, "ShareSheetApp", &root, {540, bottom - 270, 0}, {880, 60}, nullptr), "Send to: Outbox and clipboard",
         36, ink, false);
    auto button = [&](const char* name, float x, const char* colour, const char* caption,
                      void (LocalShareSheet::*fn)()) {
        platform::SceneObject& b = make(d, name, &root, {x, bottom - 120, 0}, {400, 150}, colour);
        text(b, caption, 54, platform::Color::white(), true);
        // The listener runs after openPanel() has returned, so it copies fn and the sheet pointer
        // instead of using the enclosing lambda's references.
        b.add<platform::Button>().addListener([this, fn] { (this->*fn)(); });
    };
    button("ShareSheetCancel", 310, "button_grey", "Cancel", &LocalShareSheet::cancel);
    button("ShareSheetSend", 770, "button_green", "Send", &LocalShareSheet::send);
}

// Copies the attachments first and appends the JSON line last, so a failed copy leaves no line
// behind. False comes with the reason in `error`.
bool LocalShareSheet::record(std::string& error) {
    const std::string& folder = device_.services().dataFolder();
    if (folder.empty()) {
        error = "no data folder to record the share in";
        return false;
    }
    std::error_code ec;
    const fs::path outbox = fs::path(folder) / kOutboxFolder;
    nlohmann::json files = nlohmann::json::array();
    for (const std::string& f : pending_.files) {
        // A failure here is not checked by itself; copy_file() then fails too and supplies the
        // message.
        fs::create_directories(outbox, ec);
        // send() raises sent_ only after this succeeds, hence the + 1: with two shares sent,
        // "score.png" is kept as "3_score.png".
        const fs::path copy = outbox / (std::to_string(sent_ + 1) + "_" + fs::path(f).filename().string());
        if (!fs::copy_file(f, copy, fs::copy_options::overwrite_existing, ec)) {
            error = "the file " + f + " could not be attached: " + ec.message();
            return false;
        }
        files.push_back(copy.string());
    }
    const std::string target =
        pending_.targetPackage.empty() ? "" : pending_.targetPackage + ">" + pending_.targetClass;
    std::ofstream out(fs::path(folder) / kOutboxFile, std::ios::app);
    // dump() without an indent writes no line breaks and escapes those inside strings, which keeps
    // one share to one line.
    out << nlohmann::json{{"text", pending_.text}, {"subject", pending_.subject}, {"link", pending_.link},
                          {"files", files},        {"mimes", pending_.mimes},     {"type", pending_.type},
                          {"target", target}}
               .dump()
        << '\n';
    // Flushing before the test brings out a failed write that would otherwise wait in the buffer;
    // a file that did not open fails the same test.
    out.flush();
    if (!out) {
        error = "the outbox could not be written";
        return false;
    }
    return true;
}

void LocalShareSheet::send() {
    if (!isOpen()) return;
    std::string error;
    // The panel closes either way, but a failed record leaves the count and the clipboard as they
    // were.
    if (record(error)) {
        ++sent_;
        std::string clip = pending_.text;
        // The space goes in only between two parts, so a link alone is copied without a leading
        // blank.
        if (!pending_.link.empty()) clip += (clip.empty() ? "" : " ") + pending_.link;
        if (!clip.empty()) device_.services().copyToClipboard(clip);
        device_.log().info("Share sheet: sent to the outbox");
    } else {
        device_.log().error("Share sheet: not sent: " + error);
    }
    close();
}

void LocalShareSheet::cancel() {
    if (!isOpen()) return;
    device_.log().info("Share sheet: cancelled");
    close();
}

void LocalShareSheet::close() {
    if (platform::SceneObject* o = device_.scenes().findById(panel_)) {
        // Detaches the script first. Otherwise its onDestroy() could reach panelGone() while
        // panel_ still matches, and the focus posted there could arrive after share() has opened
        // the next panel and taken the focus away.
        if (auto* s = o->get<ShareSheetPanel>()) s->sheet = nullptr;
        device_.scenes().destroy(*o);
    }
    panel_ = platform::kNoObject;
    device_.setApplicationFocus(true);
}

void LocalShareSheet::panelGone(platform::ObjectId id) {
    // A panel that is no longer the current one must not clear its successor's id or return the
    // focus.
    if (id != panel_) return;
    panel_ = platform::kNoObject;
    // Not now: the panel goes while its scene is being taken down.
    device_.post([this] { device_.setApplicationFocus(true); });
}

LocalShareSheet& installLocalShareSheet(platform::Device& device) {
    struct Holder {
        std::unique_ptr<LocalShareSheet> sheet;
    };
    auto& h = device.global<Holder>();
    // Later calls find the sheet already made and return the same one, with its count and any open
    // panel intact.
    if (!h.sheet) h.sheet = std::make_unique<LocalShareSheet>(device);
    platform::shareSheet(device) = h.sheet.get();
    return *h.sheet;
}

LUDO_REGISTER_SCRIPT(ShareSheetPanel)

}  // namespace services
