#include "platform/ioskit/DeviceFontList.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "platform/ioskit/FontConfiguration.h"

namespace ioskit {

namespace {

struct ProfileFace {
    const char* family;
    const char* postScriptName;
    bool bold, italic;
    const char* debianFamily;
};

constexpr const char* kSans = "DejaVu Sans";
constexpr const char* kSerif = "DejaVu Serif";
constexpr const char* kMono = "DejaVu Sans Mono";
constexpr const char* kHei = "WenQuanYi Micro Hei";
constexpr const char* kThai = "Loma";

// The phone's families and faces, and the Debian family that stands in for
// each: sans families on DejaVu Sans, serif ones on DejaVu Serif, the
// typewriter ones on DejaVu Sans Mono, the CJK ones on WenQuanYi Micro Hei
// and Thai on Loma.
const ProfileFace kProfileFaces[] = {
    {"American Typewriter", "AmericanTypewriter", false, false, kSerif},
    {"American Typewriter", "AmericanTypewriter-Bold", true, false, kSerif},
    {"AppleGothic", "AppleGothic", false, false, kHei},
    {"Arial", "ArialMT", false, false, kSans},
    {"Arial", "Arial-BoldMT", true, false, kSans},
    {"Arial", "Arial-ItalicMT", false, true, kSans},
    {"Arial", "Arial-BoldItalicMT", true, true, kSans},
    {"Arial Hebrew", "ArialHebrew", false, false, kSans},
    {"Arial Hebrew", "ArialHebrew-Bold", true, false, kSans},
    {"Arial Rounded MT Bold", "ArialRoundedMTBold", false, false, kSans},
    {"Arial Unicode MS", "ArialUnicodeMS", false, false, kSans},
    {"Courier", "Courier", false, false, kMono},
    {"Courier", "Courier-Bold", true, false, kMono},
    {"Courier", "Courier-Oblique", false, true, kMono},
    {"Courier", "Courier-BoldOblique", true, true, kMono},
    {"Courier New", "CourierNewPSMT", false, false, kMono},
    {"Courier New", "CourierNewPS-BoldMT", true, false, kMono},
    {"Courier New", "CourierNewPS-ItalicMT", false, true, kMono},
    {"Courier New", "CourierNewPS-BoldItalicMT", true, true, kMono},
    {"DB LCD Temp", "DBLCDTempBlack", false, false, kMono},
    {"Geeza Pro", "GeezaPro", false, false, kSans},
    {"Geeza Pro", "GeezaPro-Bold", true, false, kSans},
    {"Georgia", "Georgia", false, false, kSerif},
    {"Georgia", "Georgia-Bold", true, false, kSerif},
    {"Georgia", "Georgia-Italic", false, true, kSerif},
    {"Georgia", "Georgia-BoldItalic", true, true, kSerif},
    {"Heiti J", "STHeitiJ-Light", false, false, kHei},
    {"Heiti J", "STHeitiJ-Medium", true, false, kHei},
    {"Heiti K", "STHeitiK-Light", false, false, kHei},
    {"Heiti K", "STHeitiK-Medium", true, false, kHei},
    {"Heiti SC", "STHeitiSC-Light", false, false, kHei},
    {"Heiti SC", "STHeitiSC-Medium", true, false, kHei},
    {"Heiti TC", "STHeitiTC-Light", false, false, kHei},
    {"Heiti TC", "STHeitiTC-Medium", true, false, kHei},
    {"Helvetica", "Helvetica", false, false, kSans},
    {"Helvetica", "Helvetica-Bold", true, false, kSans},
    {"Helvetica", "Helvetica-Oblique", false, true, kSans},
    {"Helvetica", "Helvetica-BoldOblique", true, true, kSans},
    {"Helvetica Neue", "HelveticaNeue", false, false, kSans},
    {"Helvetica Neue", "HelveticaNeue-Bold", true, false, kSans},
    {"Hiragino Kaku Gothic ProN", "HiraKakuProN-W3", false, false, kHei},
    {"Hiragino Kaku Gothic ProN", "HiraKakuProN-W6", true, false, kHei},
    {"Marker Felt", "MarkerFelt-Thin", false, false, kSans},
    {"Marker Felt", "MarkerFelt-Wide", true, false, kSans},
    {"Thonburi", "Thonburi", false, false, kThai},
    {"Thonburi", "Thonburi-Bold", true, false, kThai},
    {"Times New Roman", "TimesNewRomanPSMT", false, false, kSerif},
    {"Times New Roman", "TimesNewRomanPS-BoldMT", true, false, kSerif},
    {"Times New Roman", "TimesNewRomanPS-ItalicMT", false, true, kSerif},
    {"Times New Roman", "TimesNewRomanPS-BoldItalicMT", true, true, kSerif},
    {"Trebuchet MS", "TrebuchetMS", false, false, kSans},
    {"Trebuchet MS", "TrebuchetMS-Bold", true, false, kSans},
    {"Trebuchet MS", "TrebuchetMS-Italic", false, true, kSans},
    {"Trebuchet MS", "Trebuchet-BoldItalic", true, true, kSans},
    {"Verdana", "Verdana", false, false, kSans},
    {"Verdana", "Verdana-Bold", true, false, kSans},
    {"Verdana", "Verdana-Italic", false, true, kSans},
    {"Verdana", "Verdana-BoldItalic", true, true, kSans},
};

// The installed face of a Debian family in one style: normal width, book or
// bold weight, upright or slanted; false when it is not installed.
bool installedFace(const char* family, bool bold, bool italic, DeviceFace& out) {
    FcConfig* config = fontConfiguration();
    if (config == nullptr)
        return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_FILE, FC_INDEX, nullptr);
    FcFontSet* faces = FcFontList(config, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    bool found = false;
    for (int i = 0; faces != nullptr && i < faces->nfont && !found; i++) {
        FcPattern* face = faces->fonts[i];
        FcChar8* faceFamily = nullptr;
        FcChar8* file = nullptr;
        int weight = 0, slant = 0, width = 100, index = 0;
        if (FcPatternGetString(face, FC_FAMILY, 0, &faceFamily) != FcResultMatch ||
            FcStrCmp(faceFamily, reinterpret_cast<const FcChar8*>(family)) != 0 ||
            FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch)
            continue;
        FcPatternGetInteger(face, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(face, FC_SLANT, 0, &slant);
        FcPatternGetInteger(face, FC_WIDTH, 0, &width);
        FcPatternGetInteger(face, FC_INDEX, 0, &index);
        bool faceBold = weight >= FC_WEIGHT_BOLD;
        bool faceBook = weight >= FC_WEIGHT_BOOK && weight <= FC_WEIGHT_MEDIUM;
        if (width != FC_WIDTH_NORMAL || (bold ? !faceBold : !faceBook) || (slant != FC_SLANT_ROMAN) != italic)
            continue;
        out.file = reinterpret_cast<const char*>(file);
        out.index = index;
        found = true;
    }
    if (faces != nullptr)
        FcFontSetDestroy(faces);
    return found;
}

std::vector<DeviceFace> buildList() {
    std::vector<DeviceFace> list;
    for (const ProfileFace& profile : kProfileFaces) {
        DeviceFace face;
        face.family = profile.family;
        face.postScriptName = profile.postScriptName;
        face.bold = profile.bold;
        face.italic = profile.italic;
        if (installedFace(profile.debianFamily, profile.bold, profile.italic, face))
            list.push_back(std::move(face));
    }
    return list;
}

}  // namespace

const std::vector<DeviceFace>& deviceFontList() {
    static const std::vector<DeviceFace> list = buildList();
    return list;
}

const DeviceFace* findDeviceFace(const std::string& name) {
    const DeviceFace* firstOfFamily = nullptr;
    for (const DeviceFace& face : deviceFontList()) {
        if (face.postScriptName == name)
            return &face;
        if (face.family == name && !face.bold && !face.italic)
            return &face;
        if (face.family == name && firstOfFamily == nullptr)
            firstOfFamily = &face;
    }
    return firstOfFamily;
}

std::vector<std::string> deviceFontFamilies() {
    std::vector<std::string> families;
    for (const DeviceFace& face : deviceFontList())
        if (families.empty() || families.back() != face.family)
            families.push_back(face.family);
    return families;
}

}  // namespace ioskit
