// The application's table of native entry points: the initializer and
// finalizer of each of the four extensions it packages. Alone in its file,
// so that a test binary may link a table of its own instead.
#include "extensions/ExtensionSymbolTable.h"
#include "extensions/standins/StandInExtensions.h"

const ExtensionSymbol extensionSymbolTable[] = {
    {"GameServiceExtInitializer", reinterpret_cast<ExtensionEntryPoint>(&standins::gameServiceInitializer)},
    {"GameServiceExtFinalizer", reinterpret_cast<ExtensionEntryPoint>(&standins::extensionFinalizer)},
    {"AdNetExtInitializer", reinterpret_cast<ExtensionEntryPoint>(&standins::adNetInitializer)},
    {"AdNetExtFinalizer", reinterpret_cast<ExtensionEntryPoint>(&standins::extensionFinalizer)},
    {"PromoboardExtInitializer", reinterpret_cast<ExtensionEntryPoint>(&standins::promoboardInitializer)},
    {"PromoboardExtFinalizer", reinterpret_cast<ExtensionEntryPoint>(&standins::extensionFinalizer)},
    {"RatePromptExtInitializer", reinterpret_cast<ExtensionEntryPoint>(&standins::ratePromptInitializer)},
    {"RatePromptExtFinalizer", reinterpret_cast<ExtensionEntryPoint>(&standins::extensionFinalizer)},
    {nullptr, nullptr},
};
