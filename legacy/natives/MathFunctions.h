// The legacy Math functions by method index, on plain numbers.
#pragma once

#include <cstdint>
#include <variant>

struct TRandomFast;

// 0 abs, 1 min, 2 max, 3 sin, 4 cos, 5 atan2(x, y), 6 tan, 7 exp, 8 log,
// 9 sqrt, 10 round (floor(x + 0.5)), 11 random, 12 floor, 13 ceil, 14 atan,
// 15 asin, 16 acos, 17 pow, 18 isNaN, 19 isFinite. x and y are the first two
// arguments (NaN when missing); min and max need to know how many there
// were. Any other index answers NaN.
std::variant<double, bool> mathFunction(intptr_t index, int32_t argc, double x, double y, TRandomFast& random);
