#include "platform/ios/app/StartupInvoke.h"

#include <algorithm>

#include "platform/ios/app/CTAppDescriptor.h"

namespace {

constexpr int32_t kOpenUrlReasonCode = 25;

}  // namespace

StartupInvoke startupInvokeFor(const CTAppDescriptor& descriptor, int32_t apiVersionCode) {
    StartupInvoke invoke;
    invoke.reason = "standard";
    if (std::optional<std::string> url = descriptor.urlToOpen()) {
        invoke.arguments.emplace_back(std::move(url));
        if (apiVersionCode >= kOpenUrlReasonCode) {
            invoke.reason = "openUrl";
            invoke.arguments.emplace_back(descriptor.sourceApp());
            invoke.arguments.emplace_back(descriptor.annotation());
        }
        return invoke;
    }
    if (apiVersionCode >= kOpenUrlReasonCode) {
        if (std::optional<ioskit::PropertyListValue> payload = descriptor.notificationPayload()) {
            invoke.reason = "notification";
            invoke.notification = std::move(payload);
            return invoke;
        }
    }
    const std::vector<std::string> args = descriptor.args();
    const auto separator = std::find(args.begin(), args.end(), "--");
    if (separator != args.end())
        invoke.arguments.assign(separator + 1, args.end());
    return invoke;
}

StartupInvoke handedUrlInvokeFor(const std::string& url, const std::optional<std::string>& sourceApplication,
                                 const std::optional<std::string>& annotation, int32_t apiVersionCode) {
    StartupInvoke invoke;
    invoke.arguments.emplace_back(url);
    if (apiVersionCode >= kOpenUrlReasonCode) {
        invoke.reason = "openUrl";
        invoke.arguments.emplace_back(sourceApplication);
        invoke.arguments.emplace_back(annotation);
    }
    return invoke;
}
