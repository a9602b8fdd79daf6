#include "tools/abcgen/MetadataDirectives.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace AbcGen {

namespace {

constexpr std::array<std::string_view, 2> kGcModes = {"exact", "conservative"};
constexpr std::array<std::string_view, 8> kConstructModes = {
    "none",       "native",           "override", "abstract", "abstract-restricted",
    "restricted", "restricted-check", "check"};

template <size_t N>
bool oneOf(const std::string& value, const std::array<std::string_view, N>& choices) {
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}

// The single metadata entry of that name, reporting repeats.
const Metadata* findOne(const std::vector<Metadata>& list, const char* name, Diagnostics& diagnostics) {
    const Metadata* found = nullptr;
    for (const Metadata& metadata : list) {
        if (metadata.name != name) {
            continue;
        }
        if (found != nullptr) {
            diagnostics.error(metadata.location, std::string("[") + name + "] given twice");
            continue;
        }
        found = &metadata;
    }
    return found;
}

bool isQualifiedCppName(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
                  (c >= '0' && c <= '9' && i > 0) || c == ':';
        if (!ok) {
            return false;
        }
    }
    return text.find(":::") == std::string::npos && text.front() != ':' && text.back() != ':';
}

}  // namespace

bool isGeneratorDirective(const Metadata& metadata) {
    return metadata.name == "native" || metadata.name == "API";
}

std::optional<NativeClassInfo> readNativeClass(const std::vector<Metadata>& list, Diagnostics& diagnostics) {
    const Metadata* metadata = findOne(list, "native", diagnostics);
    if (metadata == nullptr) {
        return std::nullopt;
    }
    NativeClassInfo info;
    for (const MetadataItem& item : metadata->items) {
        if (item.key == "class" || item.key == "instance") {
            if (!isQualifiedCppName(item.value)) {
                diagnostics.error(item.location, "'" + item.value + "' is not a C++ class name");
            }
            (item.key == "class" ? info.classType : info.instanceType) = item.value;
        } else if (item.key == "gc") {
            if (!oneOf(item.value, kGcModes)) {
                diagnostics.error(item.location,
                                  "gc must be \"exact\" or \"conservative\", not \"" + item.value + "\"");
            }
            info.gc = item.value;
        } else if (item.key == "construct") {
            if (!oneOf(item.value, kConstructModes)) {
                diagnostics.error(item.location, "unknown construct mode \"" + item.value + "\"");
            }
            info.construct = item.value;
        } else if (item.key == "extend") {
            if (item.value != "block") {
                diagnostics.error(item.location, "extend must be \"block\", not \"" + item.value + "\"");
            }
            info.sameBlockSubclasses = true;
        } else if (item.key == "subclasses") {
            if (item.value != "plain") {
                diagnostics.error(item.location, "subclasses must be \"plain\", not \"" + item.value + "\"");
            }
            info.plainSubclasses = true;
        } else {
            diagnostics.error(item.location, item.key.empty() ? "[native] of a class takes key = value items"
                                                              : "unknown [native] key '" + item.key + "'");
        }
    }
    if (info.classType.empty()) {
        diagnostics.error(metadata->location,
                          "[native] of a class must name its class object type (class = \"...\")");
    }
    return info;
}

std::string readNativeHandler(const std::vector<Metadata>& list, Diagnostics& diagnostics) {
    const Metadata* metadata = findOne(list, "native", diagnostics);
    if (metadata == nullptr) {
        return {};
    }
    if (metadata->items.size() != 1 || !metadata->items[0].key.empty() ||
        !isQualifiedCppName(metadata->items[0].value)) {
        diagnostics.error(metadata->location,
                          "[native] of a method takes one C++ handler name: [native(\"Class::method\")]");
        return {};
    }
    return metadata->items[0].value;
}

std::vector<uint16_t> readApiLevels(const std::vector<Metadata>& list, Diagnostics& diagnostics) {
    std::vector<uint16_t> levels;
    const Metadata* metadata = findOne(list, "API", diagnostics);
    if (metadata == nullptr) {
        return levels;
    }
    if (metadata->items.empty()) {
        diagnostics.error(metadata->location, "[API] needs at least one API level");
    }
    for (const MetadataItem& item : metadata->items) {
        unsigned value = 0;
        const char* first = item.value.data();
        const char* last = first + item.value.size();
        auto [end, error] = std::from_chars(first, last, value);
        if (!item.key.empty() || error != std::errc() || end != last || value < kFirstApiLevel ||
            value > kLastApiLevel) {
            diagnostics.error(item.location,
                              "API level must be a number from " + std::to_string(kFirstApiLevel) + " to " +
                                  std::to_string(kLastApiLevel) + ", not '" + item.value + "'");
            continue;
        }
        levels.push_back(static_cast<uint16_t>(value));
    }
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return levels;
}

void rejectDirective(const std::vector<Metadata>& list, const char* name, const std::string& where,
                     Diagnostics& diagnostics) {
    for (const Metadata& metadata : list) {
        if (metadata.name == name) {
            diagnostics.error(metadata.location, std::string("[") + name + "] has no meaning " + where);
        }
    }
}

}  // namespace AbcGen
