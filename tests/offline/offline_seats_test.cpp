// Names typed for the offline seats: what is kept of them.
#include "offline/offline_seats.h"

#include <gtest/gtest.h>

namespace offline {
namespace {

TEST(OfflineSeats, TypedNamesAreTrimmedCleanedAndCutAtWholeCharacters) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    for (const Case& c :
         {Case{"  Bea  ", "Bea"}, Case{"A\tnn\n", "Ann"}, Case{"   ", ""},
          Case{"Abcdefghijklmnopq", "Abcdefghijklmn"},  // 14 characters
          Case{"\u00c9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
               "\u00c9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"}})
        EXPECT_EQ(cleanSeatName(c.typed), c.kept) << c.typed;
}

}  // namespace
}  // namespace offline
