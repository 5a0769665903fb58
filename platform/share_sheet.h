// The device's share sheet: the sharing package's share call, the send intent for plain text, and
// the device-side share plug-in that can also aim at one receiving app.
#pragma once

#include <string>
#include <vector>

#include "platform/device.h"

namespace platform {

// What goes to the receiving app. Files and mimes are parallel lists (a path on the device and its
// MIME type). targetPackage / targetClass aim the share at one app; empty lets the player choose.
struct ShareRequest {
    std::string text;
    std::string subject;
    std::string link;
    std::vector<std::string> files;
    std::vector<std::string> mimes;
    std::string type;  // the MIME type of the share as a whole (a send intent's type); may be empty
    bool showChooser = true;
    std::string chooserTitle;
    std::string targetPackage;
    std::string targetClass;
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    // Opens the share sheet. The app loses focus while it is open and regains it when the sheet
    // closes (the player sent or cancelled), as on a phone.
    virtual void share(const ShareRequest& request) = 0;
    // Whether an app with that package (and class, when given) can receive shares.
    virtual bool targetExists(const std::string& package, const std::string& className) = 0;
    // The first receiving app whose package and class contain the patterns, as "package>class";
    // empty when none matches.
    virtual std::string findMatchingTarget(const std::string& packagePattern, const std::string& classPattern) = 0;
};

// The share sheet of a device (null: none installed; shares are then only logged).
inline ShareSheet*& shareSheet(Device& device) {
    struct Slot {
        ShareSheet* p = nullptr;
    };
    return device.global<Slot>().p;
}

}  // namespace platform
