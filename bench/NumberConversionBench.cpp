// Number printing and parsing against the standard library's shortest and
// fixed forms, on the same inputs: doubles spread over the magnitudes that
// scripts usually print, and doubles from random bit patterns.

#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "vm/numbers/NumberConversion.h"

namespace {

using namespace Nerith;

constexpr size_t kInputCount = 1024;

enum InputKind : int64_t { kTypicalValues = 0, kAnyBits = 1 };

std::array<std::vector<double>, 2> makeInputs() {
    std::mt19937_64 random(12345);
    std::array<std::vector<double>, 2> sets;
    while (sets[kTypicalValues].size() < kInputCount) {
        double mantissa = 1.0 + static_cast<double>(random() >> 12) * 0x1p-52;
        sets[kTypicalValues].push_back(std::scalbn(mantissa, static_cast<int>(random() % 80) - 30));
    }
    while (sets[kAnyBits].size() < kInputCount) {
        double value = std::bit_cast<double>(random());
        if (std::isfinite(value)) {
            sets[kAnyBits].push_back(value);
        }
    }
    return sets;
}

const std::vector<double>& inputs(int64_t kind) {
    static const std::array<std::vector<double>, 2> sets = makeInputs();
    return sets[static_cast<size_t>(kind)];
}

// The shortest texts of the inputs, for the parsers.
std::array<std::vector<std::string>, 2> makeTexts() {
    std::array<std::vector<std::string>, 2> sets;
    for (int64_t kind : {kTypicalValues, kAnyBits}) {
        for (double value : inputs(kind)) {
            char text[64];
            char* end = std::to_chars(text, text + sizeof text, value).ptr;
            sets[static_cast<size_t>(kind)].emplace_back(text, end);
        }
    }
    return sets;
}

const std::vector<std::string>& texts(int64_t kind) {
    static const std::array<std::vector<std::string>, 2> sets = makeTexts();
    return sets[static_cast<size_t>(kind)];
}

void setLabel(benchmark::State& state) {
    state.SetLabel(state.range(0) == kTypicalValues ? "typical values" : "any bits");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kInputCount));
}

void printShortest(benchmark::State& state) {
    const std::vector<double>& values = inputs(state.range(0));
    char out[kDoubleTextCapacity];
    for (auto _ : state) {
        for (double value : values) {
            benchmark::DoNotOptimize(formatDouble(value, kNumberFormatNormal, 15, 0, out));
        }
    }
    setLabel(state);
}

void printShortestStd(benchmark::State& state) {
    const std::vector<double>& values = inputs(state.range(0));
    char out[64];
    for (auto _ : state) {
        for (double value : values) {
            benchmark::DoNotOptimize(std::to_chars(out, out + sizeof out, value).ptr);
        }
    }
    setLabel(state);
}

void printFixed(benchmark::State& state) {
    const std::vector<double>& values = inputs(kTypicalValues);
    char out[kDoubleTextCapacity];
    for (auto _ : state) {
        for (double value : values) {
            benchmark::DoNotOptimize(
                formatDouble(value, kNumberFormatFixed, 2, kCompatFixedPointPrinting, out));
        }
    }
    setLabel(state);
}

void printFixedStd(benchmark::State& state) {
    const std::vector<double>& values = inputs(kTypicalValues);
    char out[400];
    for (auto _ : state) {
        for (double value : values) {
            benchmark::DoNotOptimize(
                std::to_chars(out, out + sizeof out, value, std::chars_format::fixed, 2).ptr);
        }
    }
    setLabel(state);
}

void printExponential(benchmark::State& state) {
    const std::vector<double>& values = inputs(state.range(0));
    char out[kDoubleTextCapacity];
    for (auto _ : state) {
        for (double value : values) {
            benchmark::DoNotOptimize(formatDouble(value, kNumberFormatExponential, 6, 0, out));
        }
    }
    setLabel(state);
}

void printExponentialStd(benchmark::State& state) {
    const std::vector<double>& values = inputs(state.range(0));
    char out[64];
    for (auto _ : state) {
        for (double value : values) {
            benchmark::DoNotOptimize(
                std::to_chars(out, out + sizeof out, value, std::chars_format::scientific, 6).ptr);
        }
    }
    setLabel(state);
}

void parseDecimal(benchmark::State& state) {
    const std::vector<std::string>& strings = texts(state.range(0));
    for (auto _ : state) {
        for (const std::string& text : strings) {
            double value;
            benchmark::DoNotOptimize(
                convertStringToDouble(TextView(text.data(), static_cast<uint32_t>(text.size())), value, true,
                                      kCompatDecimalParsing));
            benchmark::DoNotOptimize(value);
        }
    }
    setLabel(state);
}

void parseDecimalStd(benchmark::State& state) {
    const std::vector<std::string>& strings = texts(state.range(0));
    for (auto _ : state) {
        for (const std::string& text : strings) {
            double value;
            benchmark::DoNotOptimize(std::from_chars(text.data(), text.data() + text.size(), value).ptr);
            benchmark::DoNotOptimize(value);
        }
    }
    setLabel(state);
}

BENCHMARK(printShortest)->Arg(kTypicalValues)->Arg(kAnyBits);
BENCHMARK(printShortestStd)->Arg(kTypicalValues)->Arg(kAnyBits);
BENCHMARK(printFixed)->Arg(kTypicalValues);
BENCHMARK(printFixedStd)->Arg(kTypicalValues);
BENCHMARK(printExponential)->Arg(kTypicalValues)->Arg(kAnyBits);
BENCHMARK(printExponentialStd)->Arg(kTypicalValues)->Arg(kAnyBits);
BENCHMARK(parseDecimal)->Arg(kTypicalValues)->Arg(kAnyBits);
BENCHMARK(parseDecimalStd)->Arg(kTypicalValues)->Arg(kAnyBits);

}  // namespace
