// The backend when its store fails or holds what it must not: a fault is a fault (never "sign in
// again"), a damaged file stops the start, the files are their owner's only, and sign-in details
// that differ only in case or title are not two ways in.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "services/backend/backend_service.h"
#include "services/backend/backend_store.h"
#include "services/hub/embedded_hub.h"
#include "services/hub/social_network.h"
#include "tests/services/hub_fixture.h"

namespace {

using namespace servicetest;
using platform::ServiceErrorCode;

std::unique_ptr<services::EmbeddedHub> openHub(const std::string& folder, std::vector<std::string>* faults = nullptr,
                                               const std::string& title = kTitle) {
    services::HubConfig config;
    config.dataFolder = folder;
    config.titleId = title;
    config.passwordStrength = services::PasswordHashStrength::Minimum;
    if (faults) config.storeFault = [faults](const std::string& what) { faults->push_back(what); };
    std::string error;
    auto hub = services::EmbeddedHub::create(config, error);
    EXPECT_TRUE(hub) << error;
    return hub;
}

void sql(const std::string& file, const char* statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

unsigned mode(const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

// With its accounts table gone, every call that needs an account answers StorageFailed and tells
// the operator; none says that the session or the account is not there.
TEST(StoreFaults, AStoreThatFailsIsAnsweredAsAStorageFaultNotAsAMissingAccount) {
    TempFolder folder;
    std::vector<std::string> faults;
    auto hub = openHub(folder.str(), &faults);
    services::BackendService& b = hub->backend();
    const auto guest = b.loginWithCustomId(kTitle, "device-1", true);
    ASSERT_TRUE(guest.result.status.ok());
    ASSERT_TRUE(b.registerWithEmail(kTitle, "ann@example.org", "123456", "").result.status.ok());
    sql(hub->databasePath(), "ALTER TABLE accounts RENAME TO gone");

    EXPECT_EQ(b.getUserData(guest.ticket, "").status.code, ServiceErrorCode::StorageFailed);
    EXPECT_EQ(b.updateDisplayName(guest.ticket, "Ann").code, ServiceErrorCode::StorageFailed);
    EXPECT_EQ(b.loginWithCustomId(kTitle, "device-1", false).result.status.code, ServiceErrorCode::StorageFailed);
    EXPECT_EQ(b.loginWithEmail(kTitle, "ann@example.org", "123456").result.status.code,
              ServiceErrorCode::StorageFailed);
    EXPECT_EQ(b.sendAccountRecoveryEmail(kTitle, "ann@example.org").code, ServiceErrorCode::StorageFailed);
    EXPECT_GE(faults.size(), 5u);
}

TEST(StoreFaults, ADamagedDatabaseStopsTheStartWithTheFileAndTheFix) {
    TempFolder folder;
    std::string file;
    {
        auto hub = openHub(folder.str());
        for (int i = 0; i < 300; ++i) hub->backend().loginWithCustomId(kTitle, "device-" + std::to_string(i), true);
        file = hub->databasePath();
    }
    sql(file, "PRAGMA wal_checkpoint(TRUNCATE)");
    {
        // Garbage over the middle of the file: its first page, and so its schema, stays readable.
        const auto pages = std::filesystem::file_size(file) / 4096;
        ASSERT_GE(pages, 4u);
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(pages / 2 * 4096));
        const std::string junk(4096, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    services::HubConfig config;
    config.dataFolder = folder.str();
    config.titleId = kTitle;
    std::string error;
    EXPECT_FALSE(services::EmbeddedHub::create(config, error));
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_NE(error.find("restore it from a backup"), std::string::npos) << error;
}

TEST(StoreFaults, TheDataFolderAndItsFilesAreTheOwnersOnly) {
    TempFolder folder;
    const std::filesystem::path root(folder.str());
    std::filesystem::permissions(root, std::filesystem::perms::all);
    std::ofstream(root / "backend.sqlite3").close();  // made by an older program, 0644 or wider
    std::filesystem::permissions(root / "backend.sqlite3",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    auto hub = openHub(folder.str());
    hub->backend().loginWithCustomId(kTitle, "device-1", true);
    hub->backend().registerWithEmail(kTitle, "ann@example.org", "123456", "");
    hub->backend().sendAccountRecoveryEmail(kTitle, "ann@example.org");
    EXPECT_EQ(mode(root), 0700u);
    for (const char* file :
         {"backend.sqlite3", "backend.sqlite3-wal", "backend.sqlite3-shm", "outbox.txt", "service-signing.key"})
        EXPECT_EQ(mode(root / file), 0600u) << file;
}

// "VICTIM@example.org" is the same address as "victim@example.org"; two older rows that differ only
// in case keep signing in, each by its own spelling.
TEST(StoreFaults, EmailAddressesAreOneWithoutRegardToCase) {
    TempFolder folder;
    auto hub = openHub(folder.str());
    services::BackendService& b = hub->backend();
    ASSERT_TRUE(b.registerWithEmail(kTitle, "victim@example.org", "123456", "").result.status.ok());
    EXPECT_EQ(b.registerWithEmail(kTitle, "VICTIM@example.org", "654321", "").result.status.code,
              ServiceErrorCode::AlreadyExists);
    EXPECT_TRUE(b.loginWithEmail(kTitle, "Victim@Example.org", "123456").result.status.ok());

    const auto mine = b.registerWithEmail(kTitle, "old@example.org", "123456", "");
    ASSERT_TRUE(mine.result.status.ok());
    sql(hub->databasePath(),
        "INSERT INTO accounts (id, email, password_hash, display_name) SELECT 'OLDUPPER', 'OLD@example.org', "
        "password_hash, 'OLDUPPER' FROM accounts WHERE email = 'old@example.org'");
    EXPECT_EQ(b.loginWithEmail(kTitle, "OLD@example.org", "123456").result.playFabId, "OLDUPPER");
    EXPECT_EQ(b.loginWithEmail(kTitle, "old@example.org", "123456").result.playFabId, mine.result.playFabId);
}

// A ticket names the title it was issued under: a server of another title does not take it.
TEST(StoreFaults, ATicketOfAnotherTitleIsNotTaken) {
    TempFolder folder;
    std::string ticket;
    {
        auto hub = openHub(folder.str(), nullptr, "TITLE-A");
        ticket = hub->backend().loginWithCustomId("TITLE-A", "device-1", true).ticket;
        EXPECT_TRUE(hub->backend().getUserData(ticket, "").status.ok());
    }
    auto other = openHub(folder.str(), nullptr, "TITLE-B");
    EXPECT_EQ(other->backend().getUserData(ticket, "").status.code, ServiceErrorCode::InvalidToken);
}

}  // namespace

namespace {

// A full disk while saving a new social identity fails the call and keeps the old file whole
// (the temporary file the save goes through leads to /dev/full here, which takes nothing).
TEST(StoreFaults, AFullDiskFailsANewSocialIdentityAndKeepsTheOldFile) {
    TempFolder folder;
    const std::filesystem::path social = std::filesystem::path(folder.str()) / "social";
    services::EmbeddedSocialNetwork network;
    std::string error;
    ASSERT_TRUE(network.useFolder(social.string(), error)) << error;
    const std::string ann = network.createUser("Ann", error);
    ASSERT_FALSE(ann.empty()) << error;
    const auto file = social / "social_users.json";
    std::ifstream before(file);
    const std::string saved((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());

    std::filesystem::create_symlink("/dev/full", social / "social_users.json.tmp");
    EXPECT_TRUE(network.createUser("Bob", error).empty());
    EXPECT_NE(network.saveError().find("social_users.json"), std::string::npos) << network.saveError();
    EXPECT_FALSE(network.findByName("Bob"));
    std::ifstream after(file);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), saved);

    services::EmbeddedSocialNetwork restarted;
    ASSERT_TRUE(restarted.useFolder(social.string(), error)) << error;
    EXPECT_TRUE(restarted.hasUser(ann));
}

}  // namespace
