// This binary's table of native entry points: a probe of the game-service
// extension that notes every call (its name and texts of its arguments)
// and answers as a signed-in service, beside the four stand-ins.
#include <string>

#include "extensions/ExtensionSymbolTable.h"
#include "extensions/standins/StandInExtensions.h"
#include "tests/game/extensions/GameExtensionTestSupport.h"

namespace game_extension_testing {

std::vector<std::string> probeCalls;
ExtensionContextHandle* recorderContext = nullptr;
bool recorderHasActiveAd = false;

namespace {

std::string describe(ExtensionObjectHandle value) {
    uint32_t length = 0;
    const uint8_t* text = nullptr;
    if (extGetObjectAsUtf8(value, &length, &text) == kExtOk)
        return std::string(reinterpret_cast<const char*>(text), length);
    int32_t number = 0;
    if (extGetObjectAsInt32(value, &number) == kExtOk)
        return std::to_string(number);
    return value == 0 ? "null" : "?";
}

template <const char* kName>
ExtensionObjectHandle noted(ExtensionContextHandle* context, void*, uint32_t argc,
                            ExtensionObjectHandle argv[]) {
    std::string call = kName;
    for (uint32_t i = 0; i < argc; i++)
        call += (i == 0 ? " " : ",") + describe(argv[i]);
    probeCalls.push_back(call);
    const std::string name = kName;
    ExtensionObjectHandle answer = 0;
    if (name == "GC_isSupported") {
        extNewObjectFromBool(1, &answer);
    } else if (name == "GC_getLocalPlayer") {
        extNewObject(
            reinterpret_cast<const uint8_t*>("com.courtside.nativeExtensions.gameService.GCLocalPlayer"), 0,
            nullptr, &answer, nullptr);
    } else if (name == "GC_authenticateLocalPlayer") {
        extDispatchStatusEvent(context, reinterpret_cast<const uint8_t*>(""),
                               reinterpret_cast<const uint8_t*>("LocalPlayerAuthenticated"));
    }
    return answer;
}

constexpr char kIsSupported[] = "GC_isSupported";
constexpr char kAuthenticate[] = "GC_authenticateLocalPlayer";
constexpr char kGetLocalPlayer[] = "GC_getLocalPlayer";
constexpr char kReportScore[] = "GC_reportScore";
constexpr char kShow[] = "GC_showStandardLeaderboard";
constexpr char kShowCategory[] = "GC_showStandardLeaderboardWithCategory";
constexpr char kShowTimescope[] = "GC_showStandardLeaderboardWithTimescope";
constexpr char kShowBoth[] = "GC_showStandardLeaderboardWithCategoryAndTimescope";
constexpr char kStoredLeaderboard[] = "GC_getStoredLeaderboard";

const ExtensionFunctionRecord kProbeFunctions[] = {
    {reinterpret_cast<const uint8_t*>(kIsSupported), nullptr, &noted<kIsSupported>},
    {reinterpret_cast<const uint8_t*>(kAuthenticate), nullptr, &noted<kAuthenticate>},
    {reinterpret_cast<const uint8_t*>(kGetLocalPlayer), nullptr, &noted<kGetLocalPlayer>},
    {reinterpret_cast<const uint8_t*>(kReportScore), nullptr, &noted<kReportScore>},
    {reinterpret_cast<const uint8_t*>(kShow), nullptr, &noted<kShow>},
    {reinterpret_cast<const uint8_t*>(kShowCategory), nullptr, &noted<kShowCategory>},
    {reinterpret_cast<const uint8_t*>(kShowTimescope), nullptr, &noted<kShowTimescope>},
    {reinterpret_cast<const uint8_t*>(kShowBoth), nullptr, &noted<kShowBoth>},
    {reinterpret_cast<const uint8_t*>(kStoredLeaderboard), nullptr, &noted<kStoredLeaderboard>},
};

void probeContextInitializer(void*, const uint8_t*, ExtensionContextHandle*, uint32_t* count,
                             const ExtensionFunctionRecord** functions) {
    *count = sizeof kProbeFunctions / sizeof kProbeFunctions[0];
    *functions = kProbeFunctions;
}

void probeInitializer(void**, ExtensionContextInitializer* initializer, ExtensionContextFinalizer*) {
    *initializer = &probeContextInitializer;
}

// The recorder of the ad and rating wrappers' requests: every function
// notes its call; "ffiHasActiveAd" answers recorderHasActiveAd, the rest
// null.
ExtensionObjectHandle recorded(ExtensionContextHandle*, void* name, uint32_t argc, ExtensionObjectHandle argv[]) {
    std::string call = static_cast<const char*>(name);
    for (uint32_t i = 0; i < argc; i++)
        call += (i == 0 ? " " : ",") + describe(argv[i]);
    probeCalls.push_back(call);
    ExtensionObjectHandle answer = 0;
    if (std::string(static_cast<const char*>(name)) == "ffiHasActiveAd")
        extNewObjectFromBool(recorderHasActiveAd ? 1 : 0, &answer);
    return answer;
}

#define RECORDED(name) {reinterpret_cast<const uint8_t*>(name), const_cast<char*>(name), &recorded}
const ExtensionFunctionRecord kRecordedFunctions[] = {
    RECORDED("ffiInit"),           RECORDED("ffiInitAdNet"),      RECORDED("ffiGetTestDeviceID"),
    RECORDED("ffiShowAd"),         RECORDED("ffiRefreshAd"),      RECORDED("ffiDestroyAd"),
    RECORDED("ffiShowInterstitial"), RECORDED("ffiSetVisibility"), RECORDED("ffiHasActiveAd"),
    RECORDED("init"),              RECORDED("cacheInterstitial"), RECORDED("showInterstitial"),
    RECORDED("hasCachedInterstitial"), RECORDED("onActivate"),    RECORDED("onDeactivate"),
    RECORDED("ffiInitRatePrompt"), RECORDED("ffiOnLaunch"),       RECORDED("ffiIncrementEventCount"),
};
#undef RECORDED

void recorderContextInitializer(void*, const uint8_t*, ExtensionContextHandle* context, uint32_t* count,
                                const ExtensionFunctionRecord** functions) {
    recorderContext = context;
    *count = sizeof kRecordedFunctions / sizeof kRecordedFunctions[0];
    *functions = kRecordedFunctions;
}

void recorderInitializer(void**, ExtensionContextInitializer* initializer, ExtensionContextFinalizer*) {
    *initializer = &recorderContextInitializer;
}

}  // namespace

}  // namespace game_extension_testing

const ExtensionSymbol extensionSymbolTable[] = {
    {"GameServiceProbeInitializer",
     reinterpret_cast<ExtensionEntryPoint>(&game_extension_testing::probeInitializer)},
    {"GameServiceExtInitializer", reinterpret_cast<ExtensionEntryPoint>(&standins::gameServiceInitializer)},
    {"RecorderInitializer", reinterpret_cast<ExtensionEntryPoint>(&game_extension_testing::recorderInitializer)},
    {"AdNetExtInitializer", reinterpret_cast<ExtensionEntryPoint>(&standins::adNetInitializer)},
    {"PromoboardExtInitializer", reinterpret_cast<ExtensionEntryPoint>(&standins::promoboardInitializer)},
    {"RatePromptExtInitializer", reinterpret_cast<ExtensionEntryPoint>(&standins::ratePromptInitializer)},
    {nullptr, nullptr},
};
