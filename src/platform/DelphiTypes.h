#pragma once
// The numeric types the program works in. Times are seconds in 80-bit extended precision
// (long double on x86-64), frames are signed 64-bit numbers.
#include <cstdint>

using Extended = long double;
using Int64 = std::int64_t;
