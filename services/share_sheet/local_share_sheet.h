// The desktop stand-in for the device's share sheet: a panel listing the shared text and file, whose
// send button copies the text to the clipboard and records the share in the data folder's outbox.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/share_sheet.h"

namespace services {

// Each sent share is one JSON line of "share_outbox.jsonl" in the data folder ({"text", "subject",
// "link", "files", "mimes", "target"}); every attached file is copied into the folder "outbox", so
// the share keeps the picture that was sent even when the game later replaces its file. The app
// loses focus while the panel is open and regains it when the panel closes (sent, cancelled, or gone
// with its scene). One receiving app exists on the desktop: package "com.ludo.outbox", class "Outbox".
class LocalShareSheet : public platform::ShareSheet {
public:
    static constexpr const char* kOutboxFile = "share_outbox.jsonl";
    static constexpr const char* kOutboxFolder = "outbox";
    static constexpr const char* kPackage = "com.ludo.outbox";
    static constexpr const char* kClass = "Outbox";

    explicit LocalShareSheet(platform::Device& device) : device_(device) {}

    void share(const platform::ShareRequest& request) override;
    bool targetExists(const std::string& package, const std::string& className) override;
    std::string findMatchingTarget(const std::string& packagePattern, const std::string& classPattern) override;

    bool isOpen() const;
    // The panel's two answers (its buttons "ShareSheetSend" and "ShareSheetCancel").
    void send();
    void cancel();
    // Number of shares sent so far.
    int sent() const { return sent_; }

    // The panel's script tells the sheet when its scene has taken it away.
    void panelGone(platform::ObjectId id);

private:
    void openPanel();
    void close();
    bool record(std::string& error);

    platform::Device& device_;
    platform::ShareRequest pending_;
    platform::ObjectId panel_ = platform::kNoObject;
    int sent_ = 0;
};

// Makes the stand-in for the device, owned by the device, and installs it as its share sheet.
LocalShareSheet& installLocalShareSheet(platform::Device& device);

}  // namespace services
