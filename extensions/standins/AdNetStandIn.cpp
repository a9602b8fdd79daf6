// AdNet: an ad network without fill. Banners are logged (type, alignments,
// offsets) and counted as shown; interstitials fail with "no fill".
#include <string>

#include "extensions/standins/StandInExtensions.h"
#include "extensions/standins/StandInSupport.h"

namespace standins {

namespace adnet {
namespace {

constexpr const char* kLog = "AdNet";

struct AdNetState {
    std::string publisherId;
    bool bannerShown = false;
    bool bannerVisible = false;
};

using Args = ExtensionObjectHandle[];

ExtensionObjectHandle init(AdNetState&, ExtensionContextHandle*, uint32_t, Args) {
    return 0;
}

ExtensionObjectHandle initAdNet(AdNetState& state, ExtensionContextHandle*, uint32_t argc, Args argv) {
    state.publisherId = textArgument(argc, argv, 0);
    return 0;
}

ExtensionObjectHandle testDeviceId(AdNetState&, ExtensionContextHandle*, uint32_t, Args) {
    return answerText("stand-in-device");
}

ExtensionObjectHandle showAd(AdNetState& state, ExtensionContextHandle*, uint32_t argc, Args argv) {
    logLine(kLog, "banner " + textArgument(argc, argv, 0) + " at " + textArgument(argc, argv, 1) + " " +
                      textArgument(argc, argv, 2) + " offset " + std::to_string(intArgument(argc, argv, 4)) +
                      ", " + std::to_string(intArgument(argc, argv, 5)));
    state.bannerShown = true;
    state.bannerVisible = true;
    return 0;
}

ExtensionObjectHandle refreshAd(AdNetState&, ExtensionContextHandle*, uint32_t, Args) {
    logLine(kLog, "banner refreshed");
    return 0;
}

ExtensionObjectHandle destroyAd(AdNetState& state, ExtensionContextHandle*, uint32_t, Args) {
    state.bannerShown = false;
    return 0;
}

ExtensionObjectHandle showInterstitial(AdNetState&, ExtensionContextHandle* context, uint32_t, Args) {
    sendStatus(context, "FAILED_TO_RECEIVE_AD", "2[[SeP]]no fill");
    return 0;
}

ExtensionObjectHandle setVisibility(AdNetState& state, ExtensionContextHandle*, uint32_t argc, Args argv) {
    state.bannerVisible = boolArgument(argc, argv, 0);
    logLine(kLog, state.bannerVisible ? "banner visible" : "banner hidden");
    return 0;
}

ExtensionObjectHandle hasActiveAd(AdNetState& state, ExtensionContextHandle*, uint32_t, Args) {
    return answerBool(state.bannerShown);
}

template <ExtensionObjectHandle (*Answer)(AdNetState&, ExtensionContextHandle*, uint32_t, Args)>
constexpr ExtensionFunction fn = &stateFunction<AdNetState, Answer>;

std::vector<ContextStates<AdNetState>::Named> functions() {
    return {
        {"ffiInit", fn<init>},
        {"ffiInitAdNet", fn<initAdNet>},
        {"ffiGetTestDeviceID", fn<testDeviceId>},
        {"ffiShowAd", fn<showAd>},
        {"ffiRefreshAd", fn<refreshAd>},
        {"ffiDestroyAd", fn<destroyAd>},
        {"ffiShowInterstitial", fn<showInterstitial>},
        {"ffiSetVisibility", fn<setVisibility>},
        {"ffiHasActiveAd", fn<hasActiveAd>},
    };
}

}  // namespace
}  // namespace adnet

void adNetInitializer(void** extensionData, ExtensionContextInitializer* contextInitializer,
                      ExtensionContextFinalizer* contextFinalizer) {
    StandInEntryPoints<adnet::AdNetState, &adnet::functions>::initializer(extensionData, contextInitializer,
                                                            contextFinalizer);
}

}  // namespace standins
