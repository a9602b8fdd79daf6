// RatePrompt: a rating prompt that is never due. It records its texts and
// conditions and logs the rating link it would open (on a host under
// .invalid); no prompt is ever shown. The Amazon store is not available:
// its function is not registered, which the wrapper reports itself.
#include <string>
#include <vector>

#include "extensions/standins/StandInExtensions.h"
#include "extensions/standins/StandInSupport.h"

namespace standins {

namespace rateprompt {
namespace {

constexpr const char* kLog = "RatePrompt";

struct RatePromptState {
    std::vector<std::string> texts;   // title, message, rate, decline, never-again labels
    std::vector<int32_t> conditions;  // launches, events, days, cool-down days
    std::string storeId;
    bool autoPrompt = false;
};

using Args = ExtensionObjectHandle[];

ExtensionObjectHandle initRatePrompt(RatePromptState& state, ExtensionContextHandle*, uint32_t argc,
                                     Args argv) {
    state.texts.clear();
    state.conditions.clear();
    for (uint32_t i = 0; i < 5; i++)
        state.texts.push_back(textArgument(argc, argv, i));
    for (uint32_t i = 5; i < 9; i++)
        state.conditions.push_back(intArgument(argc, argv, i));
    state.storeId = textArgument(argc, argv, 9);
    logLine(kLog, std::string("rating link https://") + kStoreHost + "/app/id" + state.storeId);
    return 0;
}

ExtensionObjectHandle notDue(RatePromptState&, ExtensionContextHandle*, uint32_t, Args) {
    return answerBool(false);
}

ExtensionObjectHandle setAutoPrompt(RatePromptState& state, ExtensionContextHandle*, uint32_t argc,
                                    Args argv) {
    state.autoPrompt = boolArgument(argc, argv, 0);
    return 0;
}

ExtensionObjectHandle showPrompt(RatePromptState&, ExtensionContextHandle*, uint32_t argc, Args argv) {
    logLine(kLog, "prompt \"" + textArgument(argc, argv, 0) + "\" not shown");
    return 0;
}

ExtensionObjectHandle nothing(RatePromptState&, ExtensionContextHandle*, uint32_t, Args) {
    return 0;
}

template <ExtensionObjectHandle (*Answer)(RatePromptState&, ExtensionContextHandle*, uint32_t, Args)>
constexpr ExtensionFunction fn = &stateFunction<RatePromptState, Answer>;

std::vector<ContextStates<RatePromptState>::Named> functions() {
    return {
        {"ffiInitRatePrompt", fn<initRatePrompt>}, {"ffiSetAutoPrompt", fn<setAutoPrompt>},
        {"ffiUseTestMode", fn<nothing>},           {"ffiOnLaunch", fn<notDue>},
        {"ffiShowPrompt", fn<showPrompt>},         {"ffiAreRatingConditionsMet", fn<notDue>},
        {"ffiDidRateCurrentVersion", fn<notDue>},  {"ffiIncrementEventCount", fn<notDue>},
        {"ffiResetConditions", fn<nothing>},
    };
}

}  // namespace
}  // namespace rateprompt

void ratePromptInitializer(void** extensionData, ExtensionContextInitializer* contextInitializer,
                           ExtensionContextFinalizer* contextFinalizer) {
    StandInEntryPoints<rateprompt::RatePromptState, &rateprompt::functions>::initializer(extensionData, contextInitializer,
                                                                 contextFinalizer);
}

}  // namespace standins
