// NativeSharee: building and sending plug-in share requests, and finding receiving apps.
#include "sharing/native_sharee.h"

#include <filesystem>
#include <system_error>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/share_sheet.h"

// Gathers the parts of a share in the object's fields and copies them into one platform request
// when Share is called. The fields are not cleared afterwards, so a second Share sends the same
// parts again. The two static searches need no request, and the names FindTarget gives can be
// handed to SetTarget. Without a share sheet, sending ends in a warning and the searches return
// false.
NativeSharee& NativeSharee::SetSubject(const std::optional<std::string>& value) {
    // Absent and empty differ: an empty string is a value and replaces the earlier subject.
    // SetText and SetTitle work the same way.
    if (value) subject = *value;
    return *this;
}

NativeSharee& NativeSharee::SetText(const std::optional<std::string>& value) {
    if (value) text = *value;
    return *this;
}

NativeSharee& NativeSharee::SetTitle(const std::optional<std::string>& value) {
    if (value) title = *value;
    return *this;
}

NativeSharee& NativeSharee::SetTarget(const std::string& package, const std::optional<std::string>& className) {
    // The class name is ignored along with the empty package.
    if (package.empty()) return *this;
    targetPackage = package;
    if (className) targetClass = *className;
    return *this;
}

NativeSharee& NativeSharee::AddFile(const std::string& path, const std::optional<std::string>& mime) {
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as missing instead of throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        device_->log().error("File does not exist at path or permission denied: " + path);
        return *this;
    }
    // Both lists grow together, so the same index describes the same file; an absent type is
    // stored as an empty string to keep them aligned.
    files.push_back(path);
    mimes.push_back(mime.value_or(""));
    return *this;
}

void NativeSharee::Share() {
    // A title or a target alone does not count as content.
    if (files.empty() && subject.empty() && text.empty()) {
        device_->log().warning("Share Error: attempting to share nothing!");
        return;
    }
    platform::ShareSheet* sheet = platform::shareSheet(*device_);
    if (!sheet) {
        device_->log().warning("Share skipped: this device has no share sheet");
        return;
    }
    platform::ShareRequest r;
    r.targetPackage = targetPackage;
    r.targetClass = targetClass;
    r.files = files;
    r.mimes = mimes;
    r.subject = subject;
    r.text = text;
    r.chooserTitle = title;
    sheet->share(r);
}

bool NativeSharee::TargetExists(platform::Device& device, const std::string& package,
                                const std::optional<std::string>& className) {
    if (package.empty()) return false;
    platform::ShareSheet* sheet = platform::shareSheet(device);
    return sheet && sheet->targetExists(package, className.value_or(""));
}

bool NativeSharee::FindTarget(platform::Device& device, const std::string& packagePattern,
                              const std::optional<std::string>& classPattern, std::string& androidPackageName,
                              std::string& androidClassName) {
    androidPackageName.clear();
    androidClassName.clear();
    if (packagePattern.empty()) return false;
    platform::ShareSheet* sheet = platform::shareSheet(device);
    if (!sheet) return false;
    const std::string answer = sheet->findMatchingTarget(packagePattern, classPattern.value_or(""));
    const std::size_t cut = answer.find('>');
    // "a.b>C" has cut = 3 and gives "a.b" and "C"; ">C", "a.b>" and "a.b" are refused. The empty
    // test comes first, so size() - 1 cannot wrap round.
    if (answer.empty() || cut == std::string::npos || cut == 0 || cut == answer.size() - 1) return false;
    androidPackageName = answer.substr(0, cut);
    androidClassName = answer.substr(cut + 1);
    return true;
}
