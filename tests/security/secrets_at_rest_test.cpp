// After a full run — a match played through the game's scenes, an e-mail account registered on the
// start screen and signed in to again at the next start, more accounts registered and signed in to
// (rightly and wrongly) through a device's client, tokens issued and used, a password kept on the device — no
// password, token or signing key shows in any trace or log line, in any file of the data folders
// or in the database (SQLite, and a PostgreSQL dump); passwords are stored only as Argon2id hashes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "app/scenario/runner.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/secrets.h"
#include "services/backend/backend_service.h"
#include "services/hub/embedded_hub.h"
#include "tests/security/store_snapshot.h"
#include "tests/services/hub_fixture.h"
#include "tests/services/store_kinds.h"

namespace {

using namespace securitytest;
using servicetest::kFrame;
using servicetest::kRoomApp;
using servicetest::kTitle;

const std::vector<std::string> kPasswords = {"Correct-Horse-7731", "Wrong-Guess-5512", "Second-Secret-9040",
                                             "Typed-In-Dialog-4417"};

// Registration through the start screen's e-mail dialog, then the next start signing in again with
// what the device kept.
const char* kRegisterScenario = R"(pref set-int Private 2
scene load LoginSplash
wait 0.1
press IDLoginButtonPressed
wait 0.1
press showRegisterDialog
wait 0.1
type registerEmail "keeper@example.com"
type registerPassword "Typed-In-Dialog-4417"
type registerNickname "Keeper"
press RegisterNewAccountWithID
wait 2
)";
const char* kRestartScenario = R"(scene load LoginSplash
wait 2
)";

std::vector<std::string> passwordHashes(const std::string& db) {
    std::vector<std::string> out;
    sqlite3* h = nullptr;
    sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT password_hash FROM accounts WHERE password_hash IS NOT NULL", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

TEST(SecretsAtRest, NoSecretInAnyTraceFileOrRecordAfterAFullRun) {
    servicetest::TempFolder root;
    const std::string game = root.str() + "/game";
    std::vector<std::string> lines;

    // A two-player match through the scenes: sign-in, room tokens, events and chat.
    {
        std::ifstream in(std::string(LUDO_SOURCE_DIR) + "/tests/scenarios/match/chat_bubbles.scn");
        std::stringstream text;
        text << in.rdbuf();
        app::scenario::RunOptions options;
        options.dataFolder = game;
        std::ostringstream out, err;
        ASSERT_EQ(app::scenario::runScenario(text.str(), "chat_bubbles.scn", options, out, err), 0) << err.str();
        lines.push_back(out.str());
        lines.push_back(err.str());
    }
    for (const char* scenario : {kRegisterScenario, kRestartScenario}) {
        app::scenario::RunOptions options;
        options.dataFolder = game;
        std::ostringstream out, err;
        ASSERT_EQ(app::scenario::runScenario(scenario, "sign_in.scn", options, out, err), 0) << err.str();
        lines.push_back(out.str());
        lines.push_back(err.str());
    }

    // The same hub data again: e-mail accounts through a device's backend client, the password kept
    // in the device's protected store, tokens issued.
    std::vector<std::string> tokens;
    {
        services::HubConfig config;
        config.dataFolder = game + "/hub";
        config.titleId = kTitle;
        config.passwordStrength = services::PasswordHashStrength::Minimum;
        std::string error;
        auto hub = services::EmbeddedHub::create(config, error);
        ASSERT_TRUE(hub) << error;
        platform::DeviceConfig dc;
        dc.name = "phone";
        dc.dataFolder = game + "/phone";
        dc.seed = 5;
        platform::Device phone(dc);
        phone.setTraceSink([&](std::string_view line) { lines.emplace_back(line); });
        hub->connectDevice(phone);
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                phone.step(kFrame);
                hub->advance(kFrame);
            }
        };
        platform::Backend& client = *platform::onlineServices(phone).backend;
        std::vector<std::string> results;
        auto note = [&](const platform::LoginResult& r) {
            results.push_back(r.status.message);
            phone.log().info("sign-in: " + (r.status.ok() ? "ok " + r.playFabId : r.status.message));
        };
        client.registerWithEmail(kTitle, "ann@example.com", kPasswords[0], "", note);
        frames(2);
        client.loginWithEmail(kTitle, "ann@example.com", kPasswords[1], note);
        frames(2);
        client.loginWithEmail(kTitle, "ann@example.com", kPasswords[0], note);
        frames(2);
        client.registerWithEmail(kTitle, "bob@example.com", kPasswords[2], "", note);
        frames(2);
        client.getRoomServiceToken(kRoomApp, [&](const platform::TokenResult& r) { tokens.push_back(r.token); });
        frames(2);
        ASSERT_EQ(results.size(), 4u);
        ASSERT_TRUE(phone.secrets().put("email_password", kPasswords[0]));
        for (const auto& p : kPasswords) {
            const auto s = hub->backend().loginWithEmail(kTitle, "ann@example.com", p);
            if (!s.ticket.empty()) tokens.push_back(s.ticket);
        }
        const auto bob = hub->backend().loginWithEmail(kTitle, "bob@example.com", kPasswords[2]);
        tokens.push_back(bob.ticket);
        tokens.push_back(hub->backend().getRoomServiceToken(bob.ticket, kRoomApp).token);
        EXPECT_EQ(hub->backend().getUserData("LT1.forged.token", "").status.message.find("LT1."), std::string::npos);
        frames(2);
        EXPECT_EQ(phone.secrets().get("email_password"), kPasswords[0]);
    }
    ASSERT_GE(tokens.size(), 4u);
    for (const auto& t : tokens) ASSERT_FALSE(t.empty());

    // Every Argon2id, none in another form.
    const std::string db = game + "/hub/backend.sqlite3";
    const auto hashes = passwordHashes(db);
    EXPECT_EQ(hashes.size(), 3u);
    for (const auto& h : hashes) EXPECT_EQ(h.rfind("$argon2id$", 0), 0u) << h;

    // The haystacks: every trace line, every file below the data root, the database's rows.
    std::vector<std::pair<std::string, std::string>> haystacks;
    for (const auto& l : lines) haystacks.emplace_back("trace", l);
    const std::string keyFile = "hub/service-signing.key";
    for (const auto& f : filesBelow(game)) haystacks.emplace_back(f, readFile(game + "/" + f));
    haystacks.emplace_back("database rows", databaseSnapshot(db));
    const std::string signingKey = readFile(game + "/" + keyFile).substr(0, 64);
    ASSERT_EQ(signingKey.size(), 64u);

    std::size_t files = 0;
    for (const auto& [where, text] : haystacks) {
        SCOPED_TRACE(where);
        files += where != "trace";
        for (const auto& p : kPasswords) EXPECT_EQ(text.find(p), std::string::npos) << "a password";
        for (const auto& t : tokens) {
            EXPECT_EQ(text.find(t), std::string::npos) << "a token";
            EXPECT_EQ(text.find(t.substr(t.rfind('.') + 1)), std::string::npos) << "a token's signature";
        }
        EXPECT_EQ(text.find("LT1."), std::string::npos) << "some token";
        if (where != keyFile) {
            EXPECT_EQ(text.find(signingKey), std::string::npos) << "the signing key";
        }
    }
    EXPECT_GE(files, 6u) << "the run left fewer files than expected: is the data folder in use?";
}

}  // namespace

// The same on PostgreSQL: accounts registered and signed in to (rightly and wrongly), tokens issued,
// records written; then the whole schema dumped with pg_dump holds no password, token or signing key,
// and every password as an Argon2id hash.
TEST(PostgresSecretsAtRest, NoSecretInTheDatabaseDump) {
    std::string server;
    LUDO_NEED_POSTGRES(server);
    servicetest::PostgresSchema schema(server);
    servicetest::TempFolder folder;
    std::vector<std::string> tokens;
    {
        services::HubConfig config;
        config.dataFolder = folder.str();
        config.storeLocation = schema.url();
        config.titleId = kTitle;
        config.passwordStrength = services::PasswordHashStrength::Minimum;
        std::string error;
        auto hub = services::EmbeddedHub::create(config, error);
        ASSERT_TRUE(hub) << error;
        auto& backend = hub->backend();
        ASSERT_TRUE(backend.registerWithEmail(kTitle, "ann@example.com", kPasswords[0], "").result.status.ok());
        ASSERT_TRUE(backend.registerWithEmail(kTitle, "bob@example.com", kPasswords[2], "Bob").result.status.ok());
        EXPECT_FALSE(backend.loginWithEmail(kTitle, "ann@example.com", kPasswords[1]).result.status.ok());
        for (const auto& [email, password] :
             {std::pair{"ann@example.com", kPasswords[0]}, std::pair{"bob@example.com", kPasswords[2]}}) {
            const auto s = backend.loginWithEmail(kTitle, email, password);
            ASSERT_TRUE(s.result.status.ok()) << s.result.status.message;
            tokens.push_back(s.ticket);
            tokens.push_back(backend.getRoomServiceToken(s.ticket, kRoomApp).token);
            ASSERT_TRUE(
                backend.updateUserData(s.ticket, {{"TotalEarnings", "5000"}}, platform::UserDataPermission::Public)
                    .ok());
        }
        const auto guest = backend.loginWithCustomId(kTitle, "device-1", true);
        tokens.push_back(guest.ticket);
    }
    for (const auto& t : tokens) ASSERT_FALSE(t.empty());

    const std::string command =
        "'" + servicetest::postgresBin() + "/pg_dump' --schema=" + schema.name() + " '" + server + "' 2>&1";
    std::string dump;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) dump.append(buffer, n);
        EXPECT_EQ(::pclose(p), 0) << dump;
    }
    ASSERT_NE(dump.find("COPY " + schema.name() + ".accounts"), std::string::npos) << dump;
    ASSERT_NE(dump.find("5000"), std::string::npos) << "the records are not in the dump";

    std::size_t hashes = 0;
    for (auto at = dump.find("$argon2id$"); at != std::string::npos; at = dump.find("$argon2id$", at + 1)) ++hashes;
    EXPECT_EQ(hashes, 2u);
    for (const auto& p : kPasswords) EXPECT_EQ(dump.find(p), std::string::npos) << "a password";
    for (const auto& t : tokens) {
        EXPECT_EQ(dump.find(t), std::string::npos) << "a token";
        EXPECT_EQ(dump.find(t.substr(t.rfind('.') + 1)), std::string::npos) << "a token's signature";
    }
    EXPECT_EQ(dump.find("LT1."), std::string::npos) << "some token";
    const std::string signingKey = readFile(folder.path() / "service-signing.key").substr(0, 64);
    ASSERT_EQ(signingKey.size(), 64u);
    EXPECT_EQ(dump.find(signingKey), std::string::npos) << "the signing key";
}
