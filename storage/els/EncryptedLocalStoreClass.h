// EncryptedLocalStoreClass: the class object of zarvo.data.EncryptedLocalStore
// and the four natives its script members call. Each native checks the
// caller's "fileAppstore" permission, then works through the store's back
// end (the keychain here) and answers a result code that the script side
// turns into its error. Items are never bound to an application digest on
// this platform: there is none to compute.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "storage/els/EncryptedLocalStoreBackend.h"
#include "vm/objects/ClassClosure.h"

namespace Nerith {
class String;
}

namespace PlayerScript {

class EncryptedLocalStoreClass final : public Nerith::ClassClosure {
public:
    // The result codes of the natives.
    static constexpr uint32_t kSuccess = 0;
    static constexpr uint32_t kDatabaseAccessError = 1;
    static constexpr uint32_t kOutOfMemoryError = 3;
    static constexpr uint32_t kDigestComputationError = 6;
    static constexpr uint32_t kDigestCheckError = 7;
    static constexpr uint32_t kNotSupportedError = 8;

    explicit EncryptedLocalStoreClass(Nerith::DispatchTable* classTable);
    ~EncryptedLocalStoreClass() override;
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // The result-code constants live in the slot area after these fields.
    static const uint32_t kScriptSlotOffset;

    // The store file's path, computed on first need (its folder made then).
    const std::string& storePath();
    EncryptedLocalStoreBackend* backend() const { return m_backend; }

    // ---- Natives ----
    bool get_isSupported();
    uint32_t setItemNative(Nerith::String* name, Nerith::ScriptInstance* data, bool stronglyBound);
    // The item's bytes into `data` (emptied first, position 0); an item that
    // is missing or empty leaves it alone.
    uint32_t getItemNative(Nerith::String* name, Nerith::ScriptInstance* data);
    uint32_t removeItemNative(Nerith::String* name);
    uint32_t resetNative();

private:
    // The permission check (which raises), then whether the store is
    // available; fills the identity when it is.
    bool beginNative(EncryptedLocalStoreIdentity& identity);
    std::string storageRoot();

    const char* m_privilege;
    EncryptedLocalStoreBackend* m_backend = nullptr;
    std::string m_storePath;
};

inline const uint32_t EncryptedLocalStoreClass::kScriptSlotOffset = sizeof(EncryptedLocalStoreClass);

}  // namespace PlayerScript
