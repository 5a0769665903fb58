// What the game needs of the web page around it: the data folder on IndexedDB, the page's size,
// the share sheet (Web Share API), and messages shown over the canvas.
#pragma once

#include <string>

namespace platform {
class Device;
class TextField;
}  // namespace platform

namespace app::web {

// Mounted on IndexedDB by the page before main runs; saved on a timer, when the page is hidden and
// when it goes away.
inline constexpr const char* kDataFolder = "/data";

// The canvas's size in CSS pixels when the game starts.
int pageWidth();
int pageHeight();

// Saves the data folder to IndexedDB now (it is saved on its own too).
void saveDataNow();

// A line over the page that says why the game cannot run, or that it ended.
void showError(const std::string& message);
void showEnded();

// What the page's hidden field types for a game field: 0 none, 1 text, 2 a password (a phone's
// keyboard then neither suggests nor learns what is typed).
int typingKind(const platform::TextField* field);

// The page's share sheet on the device, in place of the desktop's stand-in.
void installPageServices(platform::Device& device);

}  // namespace app::web
