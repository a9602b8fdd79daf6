#include "render/gpu/context/GLExtensionLevels.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "render/gpu/context/GLCapabilities.h"

namespace {

constexpr const char* kSuffixes[kGLSuffixCount] = {"", "", "ARB", "OES", "EXT", "NV", "APPLE"};

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

const char* glExtensionSuffix(int32_t level) {
    return level >= 0 && level < kGLSuffixCount ? kSuffixes[level] : "";
}

bool parseGLVersion(const char* version, int32_t& major, int32_t& minor) {
    if (version == nullptr)
        return false;
    for (const char* point = std::strchr(version, '.'); point != nullptr;
         point = std::strchr(point + 1, '.')) {
        if (point == version || !isDigit(point[-1]) || !isDigit(point[1]))
            continue;
        const char* start = point;
        while (start > version && isDigit(start[-1]))
            start--;
        major = 0;
        for (const char* digit = start; digit < point; digit++)
            major = major * 10 + (*digit - '0');
        minor = 0;
        for (const char* digit = point + 1; isDigit(*digit); digit++)
            minor = minor * 10 + (*digit - '0');
        return true;
    }
    return false;
}

int32_t glVendorOf(const char* vendor) {
    if (vendor == nullptr)
        return kGLVendorOther;
    if (std::strstr(vendor, "NVIDIA") != nullptr)
        return kGLVendorNVIDIA;
    if (std::strstr(vendor, "Qualcomm") != nullptr)
        return kGLVendorQualcomm;
    if (std::strstr(vendor, "Imagination Technologies") != nullptr ||
        std::strstr(vendor, "Apple Computer, Inc.") != nullptr ||
        std::strstr(vendor, "QNX Software Systems") != nullptr)
        return kGLVendorImagination;
    if (std::strstr(vendor, "ARM") != nullptr)
        return kGLVendorARM;
    return kGLVendorOther;
}

int32_t glExtensionLevel(const char* extensions, const char* name) {
    if (extensions == nullptr)
        return 0;
    char full[128];
    for (int32_t level = 2; level < kGLSuffixCount; level++) {
        const int written = std::snprintf(full, sizeof full, "GL_%s_%s", kSuffixes[level], name);
        // A name too long for the buffer is not searched cut short.
        if (written < 0 || size_t(written) >= sizeof full)
            return 0;
        if (std::strstr(extensions, full) != nullptr)
            return level;
    }
    return 0;
}
