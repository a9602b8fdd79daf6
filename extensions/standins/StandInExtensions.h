// The four native extensions the game uses, as in-process stand-ins: no
// network and no vendor code. They answer as the game's wrappers expect of
// a device without a signed-in service, an ad network without fill and a
// rating prompt that is never due; store and web links are logged, never
// opened. Their entry points are listed in extensionSymbolTable.
#pragma once

#include "extensions/ExtensionInterface.h"

namespace standins {

// "com.courtside.nativeExtensions.GameService"
void gameServiceInitializer(void** extensionData, ExtensionContextInitializer* contextInitializer,
                            ExtensionContextFinalizer* contextFinalizer);
// "com.lanternplay.extensions.AdNet"
void adNetInitializer(void** extensionData, ExtensionContextInitializer* contextInitializer,
                      ExtensionContextFinalizer* contextFinalizer);
// "com.promoboard.plugin.qor"
void promoboardInitializer(void** extensionData, ExtensionContextInitializer* contextInitializer,
                           ExtensionContextFinalizer* contextFinalizer);
// "com.lanternplay.extensions.RatePrompt"
void ratePromptInitializer(void** extensionData, ExtensionContextInitializer* contextInitializer,
                           ExtensionContextFinalizer* contextFinalizer);
// The extensions keep nothing beside their contexts.
void extensionFinalizer(void* extensionData);

}  // namespace standins
