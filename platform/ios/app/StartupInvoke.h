// The invoke events of the application: the first one's reason and
// arguments, from what started it (a URL to open, a notification, the
// launch arguments), and the one of a URL handed over while it runs; both
// by the player's API version code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ioskit/PropertyList.h"

class CTAppDescriptor;

struct StartupInvoke {
    // "standard", "openUrl" or "notification"; empty: none.
    std::string reason;
    // The argument texts; a missing one (no source application, no
    // annotation) is none, null to script.
    std::vector<std::optional<std::string>> arguments;
    // With "notification": the payload, whose keys become the one
    // argument's properties.
    std::optional<ioskit::PropertyListValue> notification;
};

// A URL to open gives "standard" and the URL below code 25, "openUrl" with
// the URL, the source application and the annotation from it on; else a
// notification payload from code 25 on gives "notification"; else
// "standard" with the launch arguments that follow the first "--".
StartupInvoke startupInvokeFor(const CTAppDescriptor& descriptor, int32_t apiVersionCode);

// A URL handed over while the application runs: the URL alone and no
// reason below code 25; from it on "openUrl" with the URL, the source
// application and the annotation.
StartupInvoke handedUrlInvokeFor(const std::string& url, const std::optional<std::string>& sourceApplication,
                                 const std::optional<std::string>& annotation, int32_t apiVersionCode);
