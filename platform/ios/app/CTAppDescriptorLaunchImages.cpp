// The launch image: which of the bundle's images the launch shows, and how
// it is turned.
#include <cctype>

#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/DeviceOrientation.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/Image.h"

namespace {

const std::string* infoStringValue(std::string_view key) {
    const ioskit::PropertyListValue* value = ioskit::Bundle::main().objectForInfoDictionaryKey(key);
    return value != nullptr && value->isString() ? &value->text() : nullptr;
}

bool beginsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::shared_ptr<const ioskit::Image> turned(const std::shared_ptr<const ioskit::Image>& image, int32_t turn) {
    return image != nullptr ? image->rotatedToOrientation(turn) : nullptr;
}

}  // namespace

std::string CTAppDescriptor::deviceModelSuffix() {
    const std::string& model = ioskit::currentDevice().model;
    if (model == "iPad")
        return "ipad";
    if (model == "iPhone")
        return "iphone";
    if (model == "iPod Touch")
        return "ipod";
    std::string lower = model;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string CTAppDescriptor::launchImageFileBase() {
    const std::string suffix = deviceModelSuffix();
    if (const std::string* named = infoStringValue("UILaunchImageFile~" + suffix))
        return *named;
    const std::string* plain = infoStringValue("UILaunchImageFile");
    std::string base = plain != nullptr ? *plain : "Default";
    if ((beginsWith(suffix, "iphone") || beginsWith(suffix, "ipod")) &&
        int32_t(ioskit::currentDevice().screenHeight) == 568)
        base += "-568h";
    return base;
}

std::shared_ptr<const ioskit::Image> CTAppDescriptor::defaultImage() {
    return ioskit::Image::named(launchImageFileBase() + ".png");
}

std::shared_ptr<const ioskit::Image> CTAppDescriptor::defaultImageForOrientationSuffix(const std::string& suffix,
                                                                                        const std::string* fallback,
                                                                                        bool doFallback,
                                                                                        int32_t* didFallback) {
    const std::string base = launchImageFileBase();
    *didFallback = 0;
    std::shared_ptr<const ioskit::Image> image = ioskit::Image::named(base + "-" + suffix + ".png");
    if (!doFallback || image != nullptr)
        return image;
    if (fallback != nullptr) {
        *didFallback = 1;
        image = ioskit::Image::named(base + "-" + *fallback + ".png");
        // A bundle without the fallback variant still has its plain image.
        if (image != nullptr)
            return image;
    }
    *didFallback = 2;
    return defaultImage();
}

std::shared_ptr<const ioskit::Image> CTAppDescriptor::currentLaunchImage() {
    if (!beginsWith(deviceModelSuffix(), "ipad"))
        return defaultImage();
    if (std::shared_ptr<const ioskit::Image> image = launchImageForDescriptorOrientation())
        return image;
    if (autoOrients()) {
        if (std::shared_ptr<const ioskit::Image> image = defaultImageForDeviceOrientation(ioskit::deviceOrientation()))
            return image;
    }
    const bool landscape = wantsLandscape();
    int32_t didFallback = 0;
    std::shared_ptr<const ioskit::Image> image =
        defaultImageForOrientationSuffix(landscape ? "Landscape" : "Portrait", nullptr, true, &didFallback);
    return turned(image, landscape && ioskit::deviceOrientation() == 1 ? ioskit::Image::kRight : ioskit::Image::kUp);
}

std::shared_ptr<const ioskit::Image> CTAppDescriptor::launchImageForDescriptorOrientation() {
    const std::string* orientation = infoStringValue("UIInterfaceOrientation");
    if (orientation == nullptr)
        return nullptr;
    std::string suffix = *orientation;
    static constexpr std::string_view kPrefix = "UIInterfaceOrientation";
    for (size_t at = suffix.find(kPrefix); at != std::string::npos; at = suffix.find(kPrefix))
        suffix.erase(at, kPrefix.size());
    int32_t didFallback = 0;
    std::shared_ptr<const ioskit::Image> image = defaultImageForOrientationSuffix(suffix, nullptr, false, &didFallback);
    return turned(image, wantsLandscape() ? ioskit::Image::kRight : ioskit::Image::kUp);
}

std::shared_ptr<const ioskit::Image> CTAppDescriptor::defaultImageForDeviceOrientation(int32_t orientation) {
    if (!beginsWith(deviceModelSuffix(), "ipad"))
        return defaultImage();
    std::string suffix;
    std::string fallback;
    int32_t turn = ioskit::Image::kUp;
    switch (orientation) {
    case 2:
        suffix = "PortraitUpsideDown", fallback = "Portrait", turn = ioskit::Image::kDown;
        break;
    case 3:
        suffix = "LandscapeRight", fallback = "Landscape", turn = ioskit::Image::kRight;
        break;
    case 4:
        suffix = "LandscapeLeft", fallback = "Landscape", turn = ioskit::Image::kLeft;
        break;
    case 0:
    case 1:
    case 5:
    case 6:
        suffix = "Portrait";
        break;
    default:
        break;
    }
    int32_t didFallback = 0;
    std::shared_ptr<const ioskit::Image> image =
        defaultImageForOrientationSuffix(suffix, fallback.empty() ? nullptr : &fallback, true, &didFallback);
    if (ioskit::deviceOrientation() != 1 && didFallback == 2) {
        turn = orientation == 2   ? ioskit::Image::kDown
               : orientation == 3 ? ioskit::Image::kLeft
               : orientation == 4 ? ioskit::Image::kRight
                                  : ioskit::Image::kUp;
    }
    return turned(image, turn);
}
