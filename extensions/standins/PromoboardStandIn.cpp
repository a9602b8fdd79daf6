// Promoboard: an interstitial network without fill. It records the ids it
// is started with, caches nothing and fails every interstitial.
#include <string>

#include "extensions/standins/StandInExtensions.h"
#include "extensions/standins/StandInSupport.h"

namespace standins {

namespace promoboard {
namespace {

constexpr const char* kLog = "Promoboard";

struct PromoboardState {
    std::string appId;
    std::string appSignature;
};

using Args = ExtensionObjectHandle[];

ExtensionObjectHandle init(PromoboardState& state, ExtensionContextHandle*, uint32_t argc, Args argv) {
    state.appId = textArgument(argc, argv, 0);
    state.appSignature = textArgument(argc, argv, 1);
    return 0;
}

ExtensionObjectHandle showInterstitial(PromoboardState&, ExtensionContextHandle* context, uint32_t, Args) {
    sendStatus(context, "didFailToLoadInterstitial", "default");
    return 0;
}

ExtensionObjectHandle nothingCached(PromoboardState&, ExtensionContextHandle*, uint32_t, Args) {
    return answerBool(false);
}

ExtensionObjectHandle logCall(PromoboardState&, ExtensionContextHandle*, uint32_t argc, Args argv) {
    logLine(kLog, "request " + textArgument(argc, argv, 0));
    return 0;
}

ExtensionObjectHandle nothing(PromoboardState&, ExtensionContextHandle*, uint32_t, Args) {
    return 0;
}

template <ExtensionObjectHandle (*Answer)(PromoboardState&, ExtensionContextHandle*, uint32_t, Args)>
constexpr ExtensionFunction fn = &stateFunction<PromoboardState, Answer>;

std::vector<ContextStates<PromoboardState>::Named> functions() {
    return {
        {"init", fn<init>},
        {"cacheInterstitial", fn<logCall>},
        {"showInterstitial", fn<showInterstitial>},
        {"hasCachedInterstitial", fn<nothingCached>},
        {"cacheMoreApps", fn<logCall>},
        {"showMoreApps", fn<logCall>},
        {"hasCachedMoreApps", fn<nothingCached>},
        {"forceOrientation", fn<logCall>},
        {"onActivate", fn<nothing>},
        {"onDeactivate", fn<nothing>},
    };
}

}  // namespace
}  // namespace promoboard

void promoboardInitializer(void** extensionData, ExtensionContextInitializer* contextInitializer,
                           ExtensionContextFinalizer* contextFinalizer) {
    StandInEntryPoints<promoboard::PromoboardState, &promoboard::functions>::initializer(extensionData, contextInitializer,
                                                                 contextFinalizer);
}

}  // namespace standins
