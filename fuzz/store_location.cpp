// Fuzz target: store URLs as ludo-server shows them (in its log and its messages). Any text: what is
// shown never holds the password that libpq reads from it (when that password is long enough not
// to turn up by chance in the other parts), and a URL that libpq cannot read shows nothing past
// its user name.
#include <libpq-fe.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/check.h"
#include "services/backend/backend_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos) return 0;  // a C string to libpq
    // Mostly PostgreSQL URLs: the scheme is given unless the input brings its own.
    if (!services::isPostgresLocation(text)) text = "postgresql://" + text;
    const std::string shown = services::redactedLocation(text);
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(text.c_str(), &error);
    PQfreemem(error);
    if (!options) {
        FUZZ_CHECK(shown.find("(an unreadable URL)") != std::string::npos);
        return 0;
    }
    std::string password;
    std::vector<std::string> others;
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val) continue;
        if (o->dispchar && std::strchr(o->dispchar, '*')) {
            password = o->val;
            others.push_back(o->keyword);  // shown as "KEY=***"
        } else {
            others.push_back(std::string(o->keyword) + o->val);
        }
    }
    PQconninfoFree(options);
    // A password that could be made of the shown parts and their separators proves nothing.
    if (password.size() < 4 || password.find_first_of("*:@/?&=[],") != std::string::npos ||
        std::string("postgresql://(an unreadable URL)").find(password) != std::string::npos)
        return 0;
    for (const auto& other : others)
        if (other.find(password) != std::string::npos) return 0;
    FUZZ_CHECK(shown.find(password) == std::string::npos);
    return 0;
}
