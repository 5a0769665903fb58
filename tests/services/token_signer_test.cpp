// Signed tokens: what a verifier accepts, and every way a token can be wrong.
#include "services/backend/token_signer.h"

#include <gtest/gtest.h>

namespace {

using services::TokenClaims;
using services::TokenSigner;

TEST(TokenSigner, AcceptsOnlyUnalteredUnexpiredTokensOfTheRightKindAndKey) {
    TokenSigner signer(services::randomSigningSeed());
    TokenSigner otherKey(services::randomSigningSeed());
    const TokenClaims claims{"rooms", "ABCDEF0123456789", "app", 0, 1000};
    const std::string token = signer.issue(claims);
    const auto ok = signer.verifier().verify(token, "rooms", 999);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->subject, "ABCDEF0123456789");
    EXPECT_EQ(ok->audience, "app");
    EXPECT_NE(signer.issue(claims), token);  // each token is unique

    std::string lastCharChanged = token;
    lastCharChanged.back() = lastCharChanged.back() == 'A' ? 'B' : 'A';
    struct Case {
        const char* name;
        std::string token;
        const char* kind;
        int64_t now;
    };
    for (const auto& c :
         {Case{"expired", token, "rooms", 1000}, Case{"other kind", token, "session", 0},
          Case{"signed with another key", otherKey.issue(claims), "rooms", 0},
          Case{"signature altered", lastCharChanged, "rooms", 0},
          Case{"payload swapped",
               otherKey.issue({"rooms", "SOMEONEELSE00000", "app", 0, 1000}).substr(0, token.find('.', 4)) +
                   token.substr(token.find('.', 4)),
               "rooms", 0},
          Case{"truncated", token.substr(0, token.size() - 5), "rooms", 0},
          Case{"oversized", token + std::string(3000, 'A'), "rooms", 0}, Case{"empty", "", "rooms", 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(signer.verifier().verify(c.token, c.kind, c.now));
    }
}

TEST(TokenSigner, TheSameSeedSignsTheSameWayAfterARestart) {
    const auto seed = services::parseSigningSeed(std::string(64, '7'));
    ASSERT_TRUE(seed);
    const std::string token = TokenSigner(*seed).issue({"session", "ID", "", 0, 10});
    EXPECT_TRUE(TokenSigner(*seed).verifier().verify(token, "session", 5));
    for (const char* bad : {"", "123", "zz00000000000000000000000000000000000000000000000000000000000000"})
        EXPECT_FALSE(services::parseSigningSeed(bad)) << bad;
}

}  // namespace
