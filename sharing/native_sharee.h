// NativeSharee: a share request for the device-side share plug-in, built step by step and then sent;
// it can aim at one receiving app, found by name patterns.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {
class Device;
}

class NativeSharee {
public:
    explicit NativeSharee(platform::Device& device) : device_(&device) {}

    std::string subject, text, title, targetPackage, targetClass;
    std::vector<std::string> files, mimes;

    // Each ignores an absent value and returns the request, so calls chain.
    NativeSharee& SetSubject(const std::optional<std::string>& value);
    NativeSharee& SetText(const std::optional<std::string>& value);
    NativeSharee& SetTitle(const std::optional<std::string>& value);
    // Ignored for an empty package; an absent class name keeps the previous one.
    NativeSharee& SetTarget(const std::string& package, const std::optional<std::string>& className);
    // Adds nothing (with an error line) when the path is empty or no file is there.
    NativeSharee& AddFile(const std::string& path, const std::optional<std::string>& mime);
    // Shares when there is a file, a subject or a text; otherwise logs "Share Error: attempting to
    // share nothing!".
    void Share();

    static bool TargetExists(platform::Device& device, const std::string& package,
                             const std::optional<std::string>& className);
    // Clears both outputs; true, with them set, when the plug-in answers "package>class" with the
    // first '>' neither first nor last.
    static bool FindTarget(platform::Device& device, const std::string& packagePattern,
                           const std::optional<std::string>& classPattern, std::string& androidPackageName,
                           std::string& androidClassName);

private:
    platform::Device* device_;
};
