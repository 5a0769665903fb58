// A readable line diff of two texts for test failure messages.
#pragma once

#include <string>

namespace tests {

// Lines only in `expected` as "-N: line", lines only in `actual` as "+N: line" (N: the line number in
// its own text), with a line of context around each change; empty when the texts are equal.
std::string textDiff(const std::string& expected, const std::string& actual);

}  // namespace tests
