// The player's UTF-8 and UTF-16 conversions beside glibc's iconv, on the
// same texts: mostly ASCII (URLs, variables, configuration) and mixed
// (Latin accents, CJK and emoji).
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstring>
#include <string>

#include "memory/SystemMalloc.h"
#include "player/util/Utf8Conversion.h"

namespace {

std::string makeText(bool mixed) {
    std::string piece = mixed ? "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 r\xC3\xA9sum\xC3\xA9 "
                              : "http://example.invalid/path?name=value&other=42 ";
    std::string text;
    while (text.size() < 64 * 1024)
        text += piece;
    return text;
}

std::u16string toUnits(const std::string& text) {
    char16_t* units = utf8ToUtf16(text.c_str());
    std::u16string result(units);
    TXgc::systemFree(units);
    return result;
}

void playerUtf8ToUtf16(benchmark::State& state) {
    const std::string text = makeText(state.range(0) != 0);
    for (auto _ : state) {
        char16_t* units = utf8ToUtf16(text.c_str());
        benchmark::DoNotOptimize(units);
        TXgc::systemFree(units);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The same work as the player's conversions: a new buffer for each text.
void convertWithIconv(iconv_t converter, const void* input, size_t inputBytes, size_t capacity) {
    char* out = static_cast<char*>(TXgc::systemMalloc(capacity));
    char* in = static_cast<char*>(const_cast<void*>(input));
    char* next = out;
    size_t outLeft = capacity;
    iconv(converter, &in, &inputBytes, &next, &outLeft);
    benchmark::DoNotOptimize(out);
    TXgc::systemFree(out);
}

void iconvUtf8ToUtf16(benchmark::State& state) {
    const std::string text = makeText(state.range(0) != 0);
    iconv_t converter = iconv_open("UTF-16LE", "UTF-8");
    for (auto _ : state)
        convertWithIconv(converter, text.data(), text.size(), (text.size() + 1) * 2);
    iconv_close(converter);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void playerUtf16ToUtf8(benchmark::State& state) {
    const std::u16string units = toUnits(makeText(state.range(0) != 0));
    for (auto _ : state) {
        char* text = utf16ToUtf8(units.c_str(), false);
        benchmark::DoNotOptimize(text);
        TXgc::systemFree(text);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(units.size() * 2));
}

void iconvUtf16ToUtf8(benchmark::State& state) {
    const std::u16string units = toUnits(makeText(state.range(0) != 0));
    iconv_t converter = iconv_open("UTF-8", "UTF-16LE");
    for (auto _ : state)
        convertWithIconv(converter, units.data(), units.size() * 2, units.size() * 3 + 1);
    iconv_close(converter);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(units.size() * 2));
}

// Argument 0: mostly ASCII; 1: mixed.
BENCHMARK(playerUtf8ToUtf16)->Arg(0)->Arg(1);
BENCHMARK(iconvUtf8ToUtf16)->Arg(0)->Arg(1);
BENCHMARK(playerUtf16ToUtf8)->Arg(0)->Arg(1);
BENCHMARK(iconvUtf16ToUtf8)->Arg(0)->Arg(1);

}  // namespace
