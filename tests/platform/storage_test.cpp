// The preference store and the secret store: persistence, atomic replacement, damaged files, no clear text.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/prefs.h"
#include "platform/secrets.h"
#include "tests/platform/fixture.h"

namespace platform::test {
namespace {

namespace fs = std::filesystem;

// The folder name joins the process id and the running test's name, so test processes running side
// by side keep apart. Two instances alive in the same test would share one path, which is why the
// loops below let one go before making the next. It needs a running test, because the name is
// taken from the current test info.
struct TempFolder {
    fs::path path;
    TempFolder() {
        path = fs::temp_directory_path() / ("engine-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a killed run with the same process id may have left, since a leftover store
        // would be loaded as if this test had written it.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    // In each test the folder is declared before the devices that use it, so it is destroyed after
    // them and their files stay in place while they close.
    ~TempFolder() { fs::remove_all(path); }
    std::string file(const char* name) const { return (path / name).string(); }
    DeviceConfig config() const {
        DeviceConfig c;
        c.dataFolder = path.string();
        return c;
    }
};

// Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty string.
std::string slurp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content of an existing file. The stream is a temporary, so it is flushed and
// closed before the next statement opens a device on the folder.
void spill(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

TEST(Prefs, ValuesSurviveTheDeviceAndKeepTheirKind) {
    TempFolder dir;
    {
        // The inner scope ends this device before the second one opens the folder, so what the
        // second one reads can only have come from the file.
        Rig rig(dir.config());
        Prefs& p = rig.device.prefs();
        p.setInt("Mute", 1);
        p.setString("LoggedType", "guest");
        // The lowest 32-bit int, spelled as a subtraction because 2147483648 does not fit an int
        // before the minus sign is applied.
        p.setInt("GamesPlayed", -2147483647 - 1);
        p.setString("Gone", "x");
        p.deleteKey("Gone");
    }
    Rig rig(dir.config());
    Prefs& p = rig.device.prefs();
    EXPECT_EQ(p.getInt("Mute"), 1);
    EXPECT_EQ(p.getString("LoggedType"), "guest");
    EXPECT_EQ(p.getInt("GamesPlayed"), -2147483647 - 1);
    EXPECT_FALSE(p.hasKey("Gone"));
    // Read as the other kind: the fallback.
    EXPECT_EQ(p.getInt("LoggedType", 9), 9);
    EXPECT_EQ(p.getString("Mute", "d"), "d");
    // Neither loading a good file nor reading a value as the other kind writes to the trace.
    EXPECT_TRUE(rig.trace.empty());
    p.deleteAll();
    // The first device is still alive here, so the deletion must have reached the file when
    // deleteAll returned, not at shutdown.
    Rig again(dir.config());
    EXPECT_FALSE(again.device.prefs().hasKey("Mute"));
}

TEST(Prefs, EachChangeReplacesTheFileWholeAndLeavesNoTemporary) {
    TempFolder dir;
    Rig rig(dir.config());
    Prefs& p = rig.device.prefs();
    p.setInt("A", 1);
    struct stat before {};
    // The inode number tells a replaced file from one rewritten in place: rewriting keeps the
    // number, while renaming another file over it changes it.
    ASSERT_EQ(::stat(p.file().c_str(), &before), 0);
    // A crash between writing and renaming leaves only a stray temporary: the store ignores it.
    spill(p.file() + ".tmp", "{half");
    p.setInt("B", 2);
    struct stat after {};
    ASSERT_EQ(::stat(p.file().c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);  // a new file took the old one's place
    EXPECT_FALSE(fs::exists(p.file() + ".tmp"));
    // Opened beside the living writer, so both values must already be on disk, and the stray
    // half-written text must not have got into them.
    Rig reader(dir.config());
    EXPECT_EQ(reader.device.prefs().getInt("A"), 1);
    EXPECT_EQ(reader.device.prefs().getInt("B"), 2);
}

TEST(Prefs, DamagedFileIsSetAsideWithALogLineAndTheStoreStartsEmpty) {
    // Each text breaks a different rule, from syntax down to the range of one value, and each must
    // lead to the same outcome: the whole file is set aside instead of being read in part.
    const char* damaged[] = {
        "{\"int\":{\"Mute\":1",              // cut short
        "[1,2]",                             // not an object
        "{\"int\":{\"Mute\":\"loud\"}}",     // wrong kind
        "{\"int\":{\"Mute\":99999999999}}",  // out of range
        "{\"text\":[\"a\"]}",                // wrong shape
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        TempFolder dir;
        const std::string file = dir.file("prefs.json");
        spill(file + ".damaged-1", "older");  // an earlier one is never overwritten
        spill(file, text);
        Rig rig(dir.config());
        EXPECT_FALSE(rig.device.prefs().hasKey("Mute"));
        // Stops the test here if the trace is empty, because the next lines index its first entry.
        // It also holds the store to a single line per damaged file.
        ASSERT_EQ(rig.trace.size(), 1u);
        EXPECT_NE(rig.trace[0].find("log: Preferences file " + file + " is damaged"), std::string::npos);
        // Number 1 is taken by the file spilled above, so the store has to move on to 2.
        EXPECT_NE(rig.trace[0].find("kept as " + file + ".damaged-2"), std::string::npos);
        // The damaged bytes are kept unchanged, so they can still be examined or rescued by hand.
        EXPECT_EQ(slurp(file + ".damaged-2"), text);
        EXPECT_EQ(slurp(file + ".damaged-1"), "older");
        rig.device.prefs().setInt("Mute", 0);  // and it works again
        Rig reader(dir.config());
        EXPECT_TRUE(reader.device.prefs().hasKey("Mute"));
    }
}

// No data folder is configured here, so the store has no file to name and file() answers with an
// empty path.
TEST(Prefs, WithoutADataFolderTheStoreLivesInMemory) {
    Rig rig;
    rig.device.prefs().setInt("A", 3);
    EXPECT_EQ(rig.device.prefs().getInt("A"), 3);
    EXPECT_EQ(rig.device.prefs().file(), "");
}

TEST(Secrets, SurviveTheDeviceAndAreNeverInTheClear) {
    TempFolder dir;
    const std::string secret = "hunter2-very-secret-password";
    {
        Rig rig(dir.config());
        EXPECT_TRUE(rig.device.secrets().put("email_password", secret));
        EXPECT_TRUE(rig.device.secrets().put("token", "t0k3n"));
        rig.device.secrets().erase("token");
    }
    // Looks through every file in the folder, whatever its name, after the device has closed. The
    // names of the secrets must be unreadable as well as their values.
    for (const auto& entry : fs::directory_iterator(dir.path)) {
        const std::string bytes = slurp(entry.path().string());
        EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path();
        EXPECT_EQ(bytes.find("email_password"), std::string::npos) << entry.path();
        struct stat st {};
        ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
        // rfind with position 0 is a prefix test, so it covers secrets.bin and secrets.key alike.
        // The mask 0777 drops the file type bits, and 0600 leaves reading and writing to the owner
        // alone.
        if (entry.path().filename().string().rfind("secrets", 0) == 0) {
            EXPECT_EQ(st.st_mode & 0777, 0600u) << entry.path();
        }
    }
    Rig rig(dir.config());
    EXPECT_EQ(rig.device.secrets().get("email_password"), secret);
    // An erased secret reads as no value, which callers can tell from a stored empty string.
    EXPECT_EQ(rig.device.secrets().get("token"), std::nullopt);
}

TEST(Secrets, DamagedOrForeignStoreIsSetAsideAndStartsEmpty) {
    // One way to harm a store that a device has written and closed. The lambdas capture nothing,
    // so they convert to plain function pointers.
    struct Case {
        const char* what;
        void (*harm)(const TempFolder&);
    };
    const Case cases[] = {
        {"flipped byte",
         [](const TempFolder& d) {
             std::string b = slurp(d.file("secrets.bin"));
             // Exclusive-or with a non-zero mask changes the byte whatever its value was, so this
             // case can never leave the file as it found it.
             b[b.size() / 2] ^= 0x5a;
             spill(d.file("secrets.bin"), b);
         }},
        {"cut short", [](const TempFolder& d) { spill(d.file("secrets.bin"), "abc"); }},
        {"key lost", [](const TempFolder& d) { fs::remove(d.file("secrets.key")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        {
            Rig rig(dir.config());
            rig.device.secrets().put("k", "v");
        }
        c.harm(dir);
        Rig rig(dir.config());
        EXPECT_EQ(rig.device.secrets().get("k"), std::nullopt);
        ASSERT_EQ(rig.trace.size(), 1u);
        EXPECT_NE(rig.trace[0].find("is damaged"), std::string::npos) << rig.trace[0];
        EXPECT_TRUE(fs::exists(dir.file("secrets.bin.damaged-1")));
        // Writing must work again after each kind of harm, including the lost key, and a second
        // device must be able to read the new value back.
        EXPECT_TRUE(rig.device.secrets().put("k", "w"));
        Rig reader(dir.config());
        EXPECT_EQ(reader.device.secrets().get("k"), "w");
    }
}

}  // namespace
}  // namespace platform::test
