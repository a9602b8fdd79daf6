// This binary's table of native entry points: the test extensions beside
// the four stand-ins, in place of the application's table.
#include <vector>

#include "extensions/ExtensionSymbolTable.h"
#include "extensions/standins/StandInExtensions.h"
#include "tests/extensions/ExtensionTestSupport.h"

namespace extension_testing {

TestBody testBody;
int contextFinalizerCalls = 0;
int testExtensionData = 0;
std::function<void()> contextInitializerBody;
void* finalizedData = nullptr;

namespace {

ExtensionObjectHandle runBody(ExtensionContextHandle* context, void*, uint32_t argc,
                              ExtensionObjectHandle argv[]) {
    return testBody ? testBody(context, argc, argv) : 0;
}

template <int32_t kAnswer>
ExtensionObjectHandle answerInt(ExtensionContextHandle*, void*, uint32_t, ExtensionObjectHandle[]) {
    ExtensionObjectHandle answer = 0;
    extNewObjectFromInt32(kAnswer, &answer);
    return answer;
}

const ExtensionFunctionRecord kTestFunctions[] = {
    {reinterpret_cast<const uint8_t*>("run"), nullptr, &runBody},
    {reinterpret_cast<const uint8_t*>("first"), nullptr, &answerInt<1>},
    {reinterpret_cast<const uint8_t*>("first"), nullptr, &answerInt<2>},
};

void testContextInitializer(void*, const uint8_t*, ExtensionContextHandle*, uint32_t* count,
                            const ExtensionFunctionRecord** functions) {
    if (contextInitializerBody)
        contextInitializerBody();
    *count = sizeof kTestFunctions / sizeof kTestFunctions[0];
    *functions = kTestFunctions;
}

void testContextFinalizer(ExtensionContextHandle*) {
    contextFinalizerCalls++;
}

void testInitializer(void** data, ExtensionContextInitializer* initializer,
                     ExtensionContextFinalizer* finalizer) {
    *data = &testExtensionData;
    *initializer = &testContextInitializer;
    *finalizer = &testContextFinalizer;
}

void testFinalizer(void* data) {
    finalizedData = data;
}

void emptyContextInitializer(void*, const uint8_t*, ExtensionContextHandle*, uint32_t*,
                             const ExtensionFunctionRecord**) {}

void emptyInitializer(void**, ExtensionContextInitializer* initializer, ExtensionContextFinalizer*) {
    *initializer = &emptyContextInitializer;
}

template <class F>
ExtensionEntryPoint entry(F function) {
    return reinterpret_cast<ExtensionEntryPoint>(function);
}

}  // namespace

}  // namespace extension_testing

using extension_testing::entry;

const ExtensionSymbol extensionSymbolTable[] = {
    {"TestExtInitializer", entry(&extension_testing::testInitializer)},
    {"TestExtFinalizer", entry(&extension_testing::testFinalizer)},
    {"EmptyExtInitializer", entry(&extension_testing::emptyInitializer)},
    {"GameServiceExtInitializer", entry(&standins::gameServiceInitializer)},
    {"AdNetExtInitializer", entry(&standins::adNetInitializer)},
    {"PromoboardExtInitializer", entry(&standins::promoboardInitializer)},
    {"RatePromptExtInitializer", entry(&standins::ratePromptInitializer)},
    {nullptr, nullptr},
};
