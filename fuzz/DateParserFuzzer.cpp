// libFuzzer target: reading date text from outside (Date.parse, new Date(s),
// dates in stored data). The input bytes are the text's UTF-16 units, two
// bytes each. Any input ends in a valid time value or NaN, never a wrapped
// number or a read past the text. The zone is fixed so a run repeats.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "vm/library/dates/DateValue.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TZ", "Australia/Adelaide", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size / 2 > 1u << 20)
        return 0;
    // Exactly the text's units, so a read past the end is caught.
    std::vector<char16_t> units(size / 2);
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * 2);
    const double time = Nerith::DateValue::parse(units.data(), int32_t(units.size()));
    if (!std::isnan(time) && (std::fabs(time) > Nerith::DateValue::kMaxTime || time != std::trunc(time)))
        std::abort();
    return 0;
}
