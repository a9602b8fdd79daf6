// NativeExtension: one registered extension: where it came from, the names
// of its native initializer and finalizer, and what its initializer hands
// back (its data and its context initializer and finalizer). The
// initializer runs once, when the first context of the extension is made;
// nothing in the player runs the extension finalizer (records go with the
// extension table at the end of the process).
#pragma once

#include <cstdint>
#include <string>

#include "extensions/ExtensionInterface.h"

class NativeExtension {
public:
    struct Description {
        std::string id;
        std::string directory;
        bool appDeployed = false;
        std::string nativeLibrary;
        std::string initializerName;
        std::string finalizerName;
    };

    explicit NativeExtension(Description description) : m_description(std::move(description)) {}
    NativeExtension(const NativeExtension&) = delete;
    NativeExtension& operator=(const NativeExtension&) = delete;

    const std::string& id() const { return m_description.id; }
    // What getExtensionDirectory answers: the folder's file URL for an
    // application-deployed extension, else its path.
    const std::string& directory() const { return m_description.directory; }
    bool appDeployed() const { return m_description.appDeployed; }
    const std::string& initializerName() const { return m_description.initializerName; }
    const std::string& finalizerName() const { return m_description.finalizerName; }
    bool isInitialized() const { return m_state == kInitialized; }

    // Runs the initializer unless it ran; a missing one counts as run, and
    // leaves the extension without a context initializer.
    void ensureInitialized();
    // Nothing without a context initializer (or finalizer).
    void callContextInitializer(const uint8_t* contextType, ExtensionContextHandle* context,
                                uint32_t* functionCount, const ExtensionFunctionRecord** functions);
    void callContextFinalizer(ExtensionContextHandle* context);

    // The initializer and the finalizer by their symbol names (see
    // extensionSymbolName).
    ExtensionInitializer findInitializer() const;
    ExtensionFinalizer findFinalizer() const;
    // Hands the extension data to the finalizer, when one is found.
    void finalize();

private:
    enum State { kNotInitialized = 0, kInitialized = 1 };

    Description m_description;
    int m_state = kNotInitialized;
    void* m_extensionData = nullptr;
    ExtensionContextInitializer m_contextInitializer = nullptr;
    ExtensionContextFinalizer m_contextFinalizer = nullptr;
};

// The symbol an entry point is listed under: its name, after the id and "_"
// when the bundle hides extension symbols. Empty for an empty name.
std::string extensionSymbolName(const std::string& id, const std::string& name, bool hideSymbols);
