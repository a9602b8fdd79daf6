#include "extensions/NativeExtension.h"

#include "extensions/ExtensionSymbolTable.h"

namespace {

ExtensionEntryPoint findEntryPoint(const std::string& id, const std::string& name) {
    const std::string symbol = extensionSymbolName(id, name, hideExtensionSymbols());
    return symbol.empty() ? nullptr : findExtensionSymbol(symbol.c_str());
}

}  // namespace

std::string extensionSymbolName(const std::string& id, const std::string& name, bool hideSymbols) {
    if (name.empty())
        return std::string();
    return hideSymbols ? id + "_" + name : name;
}

ExtensionInitializer NativeExtension::findInitializer() const {
    return reinterpret_cast<ExtensionInitializer>(findEntryPoint(id(), m_description.initializerName));
}

ExtensionFinalizer NativeExtension::findFinalizer() const {
    return reinterpret_cast<ExtensionFinalizer>(findEntryPoint(id(), m_description.finalizerName));
}

void NativeExtension::finalize() {
    if (ExtensionFinalizer finalizer = findFinalizer())
        finalizer(m_extensionData);
}

void NativeExtension::ensureInitialized() {
    if (m_state == kInitialized)
        return;
    if (ExtensionInitializer initializer = findInitializer())
        initializer(&m_extensionData, &m_contextInitializer, &m_contextFinalizer);
    m_state = kInitialized;
}

void NativeExtension::callContextInitializer(const uint8_t* contextType, ExtensionContextHandle* context,
                                             uint32_t* functionCount,
                                             const ExtensionFunctionRecord** functions) {
    if (m_contextInitializer != nullptr)
        m_contextInitializer(m_extensionData, contextType, context, functionCount, functions);
}

void NativeExtension::callContextFinalizer(ExtensionContextHandle* context) {
    if (m_contextFinalizer != nullptr)
        m_contextFinalizer(context);
}
