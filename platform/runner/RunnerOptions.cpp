#include "platform/runner/RunnerOptions.h"

#include <charconv>
#include <strings.h>

namespace {

// The stage qualities a run may start at.
constexpr const char* kStageQualities[] = {"low", "medium", "high", "best", "8x8", "16x16"};
// The render modes a run may draw in.
constexpr const char* kRenderModes[] = {"cpu", "gpu", "direct"};

template <class Number>
bool parseNumber(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    return failure == std::errc() && stop == end;
}

}  // namespace

const char* runnerUsage() {
    return "usage: tilerunner BUNDLE [--headless] [--frames N] [--png FRAME:FILE]... "
           "[--window-scale S] [--storage DIR] [--input FILE] [--seed N] [--open-url URL] [--hide-text-fields]"
           " [--quality low|medium|high|best|8x8|16x16] [--render-mode cpu|gpu|direct] [-- ARGUMENT...]";
}

std::optional<RunnerOptions> parseRunnerOptions(const std::vector<std::string>& arguments,
                                                std::string& error) {
    RunnerOptions options;
    for (size_t i = 0; i < arguments.size(); i++) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--") {
            options.applicationArguments.assign(arguments.begin() + i + 1, arguments.end());
            break;
        }
        if (argument == "--headless") {
            options.forceHeadless = true;
        } else if (argument == "--hide-text-fields") {
            options.hideTextFields = true;
        } else if (argument == "--frames") {
            if (!hasValue || !parseNumber(arguments[++i], options.frameLimit) || options.frameLimit == 0) {
                error = "--frames needs a positive number";
                return std::nullopt;
            }
        } else if (argument == "--png") {
            const std::string value = hasValue ? arguments[++i] : std::string();
            const size_t colon = value.find(':');
            RunnerScreenshot shot;
            if (colon == std::string::npos || colon + 1 == value.size() ||
                !parseNumber(value.substr(0, colon), shot.frame) || shot.frame == 0) {
                error = "--png needs FRAME:FILE with a positive frame";
                return std::nullopt;
            }
            shot.path = value.substr(colon + 1);
            options.screenshots.push_back(shot);
        } else if (argument == "--window-scale") {
            if (!hasValue || !parseNumber(arguments[++i], options.windowScale) ||
                !(options.windowScale > 0) || options.windowScale > 8) {
                error = "--window-scale needs a number above 0 and at most 8";
                return std::nullopt;
            }
        } else if (argument == "--storage") {
            if (!hasValue) {
                error = "--storage needs a folder";
                return std::nullopt;
            }
            options.storageRoot = arguments[++i];
        } else if (argument == "--input") {
            if (!hasValue) {
                error = "--input needs a file";
                return std::nullopt;
            }
            options.inputScriptPath = arguments[++i];
        } else if (argument == "--seed") {
            if (!hasValue || !parseNumber(arguments[++i], options.randomSeed) || options.randomSeed == 0) {
                error = "--seed needs a positive number below 2^32";
                return std::nullopt;
            }
        } else if (argument == "--quality") {
            const std::string value = hasValue ? arguments[++i] : std::string();
            for (const char* quality : kStageQualities) {
                if (strcasecmp(value.c_str(), quality) == 0)
                    options.stageQuality = quality;
            }
            if (options.stageQuality.empty()) {
                error = "--quality needs one of low, medium, high, best, 8x8, 16x16";
                return std::nullopt;
            }
        } else if (argument == "--render-mode") {
            const std::string value = hasValue ? arguments[++i] : std::string();
            for (const char* mode : kRenderModes) {
                if (value == mode)
                    options.renderMode = mode;
            }
            if (options.renderMode.empty()) {
                error = "--render-mode needs one of cpu, gpu, direct";
                return std::nullopt;
            }
        } else if (argument == "--open-url") {
            if (!hasValue || arguments[i + 1].empty()) {
                error = "--open-url needs a URL";
                return std::nullopt;
            }
            options.openUrl = arguments[++i];
        } else if (!argument.empty() && argument[0] == '-') {
            error = "unknown option " + argument;
            return std::nullopt;
        } else if (options.bundlePath.empty()) {
            options.bundlePath = argument;
        } else {
            error = "one bundle folder only";
            return std::nullopt;
        }
    }
    if (options.bundlePath.empty()) {
        error = "no bundle folder";
        return std::nullopt;
    }
    return options;
}
