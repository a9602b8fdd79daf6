#include "platform/ios/app/CTPlayerConfiguration.h"

#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ioskit/UserDefaults.h"

int32_t CTPlayerConfiguration::renderingEngineType() {
    const std::string& mode = CTAppDescriptor::activeDescriptor().renderMode();
    if (mode == "direct")
        return kEngineDirect;
    return mode == "gpu" ? kEngineGpu : kEngineCpu;
}

bool CTPlayerConfiguration::textureUploadTracking() {
    return CTAppDescriptor::activeDescriptor().wantsTextureUploadTracking();
}

bool CTPlayerConfiguration::isAccelerometerMuted() {
    return ioskit::UserDefaults::standard().boolForKey("ZPIsAccelerometerMuted");
}

bool CTPlayerConfiguration::isCoreSurfaceEnabled() {
    return ioskit::UserDefaults::standard().boolForKey("ZPIsCoreSurfaceEnabled");
}
