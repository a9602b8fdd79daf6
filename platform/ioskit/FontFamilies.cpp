#include "platform/ioskit/FontFamilies.h"

#include <algorithm>
#include <initializer_list>

#include "platform/ioskit/DeviceFontList.h"
#include "platform/ioskit/FontConfiguration.h"

namespace ioskit {

std::vector<std::string> fontNamesForFamilyName(const std::string& family) {
    std::vector<std::string> names;
    // The device's own families answer from the device font list.
    for (const DeviceFace& face : deviceFontList())
        if (face.family == family)
            names.push_back(face.postScriptName);
    if (!names.empty()) {
        std::sort(names.begin(), names.end());
        return names;
    }
    FcConfig* config = fontConfiguration();
    if (family.empty() || config == nullptr)
        return names;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_POSTSCRIPT_NAME, nullptr);
    FcFontSet* faces = FcFontList(config, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (faces == nullptr)
        return names;
    for (int i = 0; i < faces->nfont; i++) {
        FcChar8* name = nullptr;
        if (FcPatternGetString(faces->fonts[i], FC_POSTSCRIPT_NAME, 0, &name) == FcResultMatch && name != nullptr)
            names.emplace_back(reinterpret_cast<const char*>(name));
    }
    FcFontSetDestroy(faces);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string faceForStyle(const std::string& family, bool bold, bool italic) {
    const int style = (bold ? 1 : 0) + (italic ? 2 : 0);
    if (style == 0)
        return family;
    const auto names = [](const std::string& name, std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(),
                           [&](const char* word) { return name.find(word) != std::string::npos; });
    };
    for (const std::string& name : fontNamesForFamilyName(family)) {
        const int nameStyle =
            (names(name, {"Bold", "Wide", "Medium", "Black"}) ? 1 : 0) + (names(name, {"Italic", "Oblique"}) ? 2 : 0);
        if (nameStyle == style)
            return name;
    }
    return family;
}

}  // namespace ioskit
