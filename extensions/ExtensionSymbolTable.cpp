#include "extensions/ExtensionSymbolTable.h"

#include <cstring>

#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/PropertyList.h"

namespace {

constexpr size_t kMaxComparedSymbolLength = 120;

}  // namespace

ExtensionEntryPoint findExtensionSymbol(const char* name) {
    if (name == nullptr)
        return nullptr;
    for (const ExtensionSymbol* symbol = extensionSymbolTable; symbol->name != nullptr; symbol++) {
        if (std::strncmp(symbol->name, name, kMaxComparedSymbolLength) == 0)
            return symbol->entryPoint;
    }
    return nullptr;
}

bool hideExtensionSymbols() {
    static const bool hide = [] {
        const ioskit::PropertyListValue* value =
            ioskit::Bundle::main().objectForInfoDictionaryKey("CTHideQneSymbols");
        return value != nullptr && value->boolValue().value_or(false);
    }();
    return hide;
}
