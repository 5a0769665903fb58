// Test: the share buttons. A screenshot of the screen with the store link, a time-stamped screenshot,
// the recommendation and the finished-game texts, and clearing the saved screenshots.
#pragma once

#include <string>

#include "platform/routine.h"
#include "platform/script.h"

class Test : public platform::Script {
    LUDO_SCRIPT(Test)
public:
    static void describe(platform::ClassBuilder<Test>& b);

    std::string ScreenshotName = "screenshot.png";
    bool isProcessing = false;  // a text share is under way
    bool isFocus = true;

    void onApplicationFocus(bool focused) override { isFocus = focused; }

    // Deletes the old screenshot first, so a share never sends the previous picture.
    void ShareScreenshotWithText();
    void Screenshot();
    void Clear_SavedScreenShots();
    void ShareText();
    void ShareScore();

    platform::Routine delayedShare(std::string path, std::string text);
    platform::Routine GetScreenshot();
    void Save_Screenshot(const std::vector<unsigned char>& png);
    platform::Routine DelayedShare_Image(std::string path);
    void NativeShare_Image(const std::string& path);
    platform::Routine ShareTextInAnroid(std::string message);

private:
    std::string dataPath(const std::string& name) const;
    void shareMessage(const std::string& constant, const char* logPrefix);
};
