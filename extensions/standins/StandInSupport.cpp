#include "extensions/standins/StandInSupport.h"

#include "extensions/standins/StandInExtensions.h"

namespace standins {

std::string textArgument(uint32_t argc, ExtensionObjectHandle argv[], uint32_t index) {
    uint32_t length = 0;
    const uint8_t* text = nullptr;
    if (index >= argc || extGetObjectAsUtf8(argv[index], &length, &text) != kExtOk)
        return std::string();
    return std::string(reinterpret_cast<const char*>(text), length);
}

int32_t intArgument(uint32_t argc, ExtensionObjectHandle argv[], uint32_t index) {
    int32_t value = 0;
    if (index >= argc || extGetObjectAsInt32(argv[index], &value) != kExtOk)
        return 0;
    return value;
}

bool boolArgument(uint32_t argc, ExtensionObjectHandle argv[], uint32_t index) {
    uint32_t value = 0;
    return index < argc && extGetObjectAsBool(argv[index], &value) == kExtOk && value != 0;
}

ExtensionObjectHandle answerBool(bool value) {
    ExtensionObjectHandle answer = 0;
    extNewObjectFromBool(value ? 1 : 0, &answer);
    return answer;
}

ExtensionObjectHandle answerText(const std::string& text) {
    ExtensionObjectHandle answer = 0;
    extNewObjectFromUtf8(uint32_t(text.size()), reinterpret_cast<const uint8_t*>(text.c_str()), &answer);
    return answer;
}

void sendStatus(ExtensionContextHandle* context, const char* code, const char* level) {
    extDispatchStatusEvent(context, reinterpret_cast<const uint8_t*>(code),
                           reinterpret_cast<const uint8_t*>(level));
}

void logLine(const char* extension, const std::string& text) {
    std::fprintf(stderr, "[%s] %s\n", extension, text.c_str());
}

void extensionFinalizer(void*) {}

}  // namespace standins
