// The page's side of the game: EM_JS calls into page/ludo_page.js (window.ludoPage) and the share
// sheet over the Web Share API.
#include "app/web/web_page.h"

#include <emscripten.h>

#include <memory>

#include "app/scenario/board_line.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/share_sheet.h"
#include "platform/widgets.h"

namespace app::web {

namespace {

// clang-format off
EM_JS(int, ludo_page_width, (), { return window.ludoPage ? window.ludoPage.width() : 540; });
EM_JS(int, ludo_page_height, (), { return window.ludoPage ? window.ludoPage.height() : 960; });
EM_JS(void, ludo_page_save, (), { if (window.ludoPage) window.ludoPage.save(); });
EM_JS(void, ludo_page_message, (const char* text), {
    if (window.ludoPage) window.ludoPage.message(UTF8ToString(text));
});
// Shares through navigator.share (with the file when the browser can share files), else downloads
// the file and copies the text; calls ludo_share_closed once the sheet is gone either way.
EM_JS(void, ludo_page_share, (const char* text, const char* subject, const char* link, const char* file,
                             const char* mime), {
    window.ludoPage.share(UTF8ToString(text), UTF8ToString(subject), UTF8ToString(link), UTF8ToString(file),
                          UTF8ToString(mime));
});
// clang-format on

platform::Device* sharingDevice = nullptr;
// The device the page's keys, typing and visibility go to.
platform::Device* pageDevice = nullptr;

class WebShareSheet : public platform::ShareSheet {
public:
    explicit WebShareSheet(platform::Device& device) : device_(device) {}

    void share(const platform::ShareRequest& r) override {
        const std::string file = r.files.empty() ? "" : r.files.front();
        const std::string mime = r.mimes.empty() ? "" : r.mimes.front();
        sharingDevice = &device_;
        // The game loses focus while the browser's sheet is up, as with a phone's.
        device_.setApplicationFocus(false);
        ludo_page_share(r.text.c_str(), r.subject.c_str(), r.link.c_str(), file.c_str(), mime.c_str());
    }
    // A web page cannot aim a share at one app: the player always chooses.
    bool targetExists(const std::string&, const std::string&) override { return false; }
    std::string findMatchingTarget(const std::string&, const std::string&) override { return ""; }

private:
    platform::Device& device_;
};

}  // namespace

int typingKind(const platform::TextField* field) {
    if (!field) return 0;
    return field->password ? 2 : 1;
}

int pageWidth() { return ludo_page_width(); }
int pageHeight() { return ludo_page_height(); }
void saveDataNow() { ludo_page_save(); }
void showError(const std::string& message) { ludo_page_message(("The game cannot start: " + message).c_str()); }
void showEnded() { ludo_page_message("The game has ended. Reload the page to play again."); }

void installPageServices(platform::Device& device) {
    struct Owned {
        std::unique_ptr<WebShareSheet> sheet;
    };
    Owned& owned = device.global<Owned>();
    owned.sheet = std::make_unique<WebShareSheet>(device);
    platform::shareSheet(device) = owned.sheet.get();
    pageDevice = &device;
}

}  // namespace app::web

// The page's answer: the share sheet (or the download) is done.
extern "C" EMSCRIPTEN_KEEPALIVE void ludo_share_closed(int shared) {
    platform::Device* d = app::web::sharingDevice;
    if (!d) return;
    app::web::sharingDevice = nullptr;
    d->log().info(shared ? "Share sent" : "Share cancelled");
    d->post([d] { d->setApplicationFocus(true); });
}

// The page's keys (platform::Key's values) and typing, and whether a text field wants the keyboard.
extern "C" EMSCRIPTEN_KEEPALIVE void ludo_key(int key, int down) {
    if (!app::web::pageDevice || key < 0 || key > static_cast<int>(platform::Key::Backspace)) return;
    app::web::pageDevice->input().keyEvent(static_cast<platform::Key>(key), down != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void ludo_text(const char* utf8) {
    if (app::web::pageDevice && utf8 && app::web::pageDevice->input().focusedField())
        app::web::pageDevice->input().textTyped(utf8);
}

extern "C" EMSCRIPTEN_KEEPALIVE int ludo_typing_wanted() {
    return app::web::pageDevice ? app::web::typingKind(app::web::pageDevice->input().focusedField()) : 0;
}

// The page was hidden (another tab, the phone's home screen) or shown again.
extern "C" EMSCRIPTEN_KEEPALIVE void ludo_page_hidden(int hidden) {
    if (app::web::pageDevice) app::web::pageDevice->setApplicationPaused(hidden != 0);
}

// What the page's tests (and a curious player's console) can read: the scene's name, and where an
// active object lies on the 1080x1920 canvas, as "x y w h" (empty when there is no such object).
// Nothing here changes the game.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ludo_scene_name() {
    static std::string name;
    name = app::web::pageDevice ? app::web::pageDevice->scenes().activeSceneName() : "";
    return name.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* ludo_object_rect(const char* objectName) {
    static std::string out;
    out.clear();
    if (!app::web::pageDevice || !objectName) return out.c_str();
    if (platform::SceneObject* o = app::web::pageDevice->scenes().find(objectName)) {
        const platform::Rect r = o->worldRect();
        out = std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " + std::to_string(r.h);
    }
    return out.c_str();
}

// The running match's board as the scenario traces print it (empty outside a match): the page's
// tests compare it with the other devices of the match.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ludo_board_line() {
    static std::string line;
    line = app::web::pageDevice ? app::scenario::boardLine(*app::web::pageDevice) : "";
    return line.c_str();
}
