// Line diff by longest common subsequence, on the part between the common head and tail.
#include "tests/scenarios/text_diff.h"

#include <sstream>
#include <vector>

namespace tests {
namespace {

// Both texts are split into lines, and the lines they share at the start and end are set aside.
// The middle is aligned through a table of common-subsequence lengths, which is then walked from
// the front to print removals, additions and kept lines. A last line without a line break gets a
// visible marker, so "a" and "a\n" still differ once split.
std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    if (!s.empty() && s.back() != '\n') out.back() += "  (no line break at the end)";
    return out;
}

}  // namespace

std::string textDiff(const std::string& expected, const std::string& actual) {
    if (expected == actual) return {};
    const auto a = lines(expected), b = lines(actual);
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    // Subtracting head in the bounds keeps a line from counting as both head and tail. With
    // expected x, x and actual x, head is 1 and tail stays 0, so n = 1 and m = 0.
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    const std::size_t n = a.size() - head - tail, m = b.size() - head - tail;

    std::ostringstream out;
    if (head > 0) out << "  " << head << ": " << a[head - 1] << '\n';
    constexpr std::size_t kMaxCells = 4'000'000;
    if (n * m > kMaxCells) {  // too large to align: show both sides of the changed part
        for (std::size_t i = 0; i < n && i < 40; ++i) out << '-' << head + i + 1 << ": " << a[head + i] << '\n';
        for (std::size_t j = 0; j < m && j < 40; ++j) out << '+' << head + j + 1 << ": " << b[head + j] << '\n';
        return out.str();
    }
    // lcs[i][j]: common lines of a[head+i..] and b[head+j..] within the changed part.
    std::vector<std::vector<unsigned>> lcs(n + 1, std::vector<unsigned>(m + 1, 0));
    // Filled from the end because a cell reads the next row and the next column; row n and column
    // m stay 0 as the base.
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            lcs[i][j] = a[head + i] == b[head + j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    std::size_t i = 0, j = 0;
    // On a tie the removal goes first, so a replaced line prints as "-1: x" followed by "+1: y".
    while (i < n || j < m) {
        if (i < n && j < m && a[head + i] == b[head + j]) {
            out << "  " << head + i + 1 << ": " << a[head + i] << '\n';
            ++i, ++j;
        } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
            out << '-' << head + i + 1 << ": " << a[head + i] << '\n';
            ++i;
        } else {
            out << '+' << head + j + 1 << ": " << b[head + j] << '\n';
            ++j;
        }
    }
    if (tail > 0) out << "  " << a.size() - tail + 1 << ": " << a[a.size() - tail] << '\n';
    return out.str();
}

}  // namespace tests
