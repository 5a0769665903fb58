// The few C++20 library pieces that an older standard library (the browser build's libc++) lacks:
// coroutine types, floating-point to_chars / from_chars and bit_cast. Where the library has them
// (the native build) these are the library's own; elsewhere they are written here with the same
// results for every value the program prints or reads.
#pragma once

#include <charconv>
#include <cstring>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace platform::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace platform::coro
#else
#include <experimental/coroutine>
namespace platform::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace platform::coro
#endif

#if defined(_LIBCPP_VERSION)
#define LUDO_OWN_FLOAT_CHARCONV 1
#endif

namespace platform {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bitCast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

enum class OwnCharsFormat { general, fixed };
struct OwnToCharsResult {
    char* ptr;
    std::errc ec;
};
struct OwnFromCharsResult {
    const char* ptr;
    std::errc ec;
};
// Written here for every build (the native tests hold them to the library's results):
// the shortest text that reads back as the same value; general picks the shorter of fixed and
// scientific (fixed on a tie), as the standard's shortest form does.
OwnToCharsResult ownToChars(char* first, char* last, double value, OwnCharsFormat format, bool asFloat);
// A decimal number ([-]digits[.digits][e[+-]digits], the exponent not with fixed; "inf", "nan"):
// no leading blank or '+', as the standard's from_chars.
OwnFromCharsResult ownFromChars(const char* first, const char* last, double& value, OwnCharsFormat format);

#if LUDO_OWN_FLOAT_CHARCONV
using CharsFormat = OwnCharsFormat;
inline OwnToCharsResult toChars(char* first, char* last, double value, CharsFormat format = CharsFormat::general) {
    return ownToChars(first, last, value, format, false);
}
inline OwnToCharsResult toChars(char* first, char* last, float value, CharsFormat format = CharsFormat::general) {
    return ownToChars(first, last, value, format, true);
}
inline OwnFromCharsResult fromChars(const char* first, const char* last, double& value,
                                    CharsFormat format = CharsFormat::general) {
    return ownFromChars(first, last, value, format);
}
#else
using CharsFormat = std::chars_format;
inline std::to_chars_result toChars(char* first, char* last, double value) { return std::to_chars(first, last, value); }
inline std::to_chars_result toChars(char* first, char* last, float value) { return std::to_chars(first, last, value); }
inline std::to_chars_result toChars(char* first, char* last, double value, CharsFormat format) {
    return std::to_chars(first, last, value, format);
}
inline std::to_chars_result toChars(char* first, char* last, float value, CharsFormat format) {
    return std::to_chars(first, last, value, format);
}
inline std::from_chars_result fromChars(const char* first, const char* last, double& value,
                                        CharsFormat format = CharsFormat::general) {
    return std::from_chars(first, last, value, format);
}
#endif

}  // namespace platform
