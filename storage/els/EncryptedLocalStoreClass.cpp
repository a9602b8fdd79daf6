#include "storage/els/EncryptedLocalStoreClass.h"

#include <errno.h>
#include <sys/stat.h>

#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "storage/els/KeychainStoreBackend.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

// The API version from which the store's folder sits under the
// application's own support folder.
constexpr int32_t kApplicationFolderApiVersion = 21;

void makeStoreFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = slash == std::string::npos ? path : path.substr(0, slash);
        mkdir(prefix.c_str(), 0700);
        if (slash == std::string::npos)
            return;
    }
}

std::string utf8Of(Nerith::String* text) {
    const Nerith::UTF8Text utf8(text);
    return std::string(utf8.c_str(), size_t(utf8.length()));
}

}  // namespace

EncryptedLocalStoreClass::EncryptedLocalStoreClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable), m_privilege("fileAppstore") {
    const std::string root = storageRoot();
    if (!root.empty())
        m_backend = new KeychainStoreBackend(root);
}

EncryptedLocalStoreClass::~EncryptedLocalStoreClass() {
    delete m_backend;
    m_backend = nullptr;
}

Nerith::ClassClosure* EncryptedLocalStoreClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<EncryptedLocalStoreClass>(classTable);
}

std::string EncryptedLocalStoreClass::storageRoot() {
    CorePlayer* player = static_cast<PlayerAvmCore*>(core())->player();
    return player != nullptr && player->globals() != nullptr ? player->globals()->storageRoot : std::string();
}

const std::string& EncryptedLocalStoreClass::storePath() {
    if (!m_storePath.empty())
        return m_storePath;
    auto* playerCore = static_cast<PlayerAvmCore*>(core());
    // No publisher id is ever verified on this platform: the id is the
    // application's alone.
    const std::string id = utf8Of(playerCore->getApplicationId());
    const std::string support = storageRoot() + "/Library/Application Support";
    const std::string folder = playerCore->defaultApiVersion() < kApplicationFolderApiVersion
                                   ? support + "/Korva/QOR/ELS/" + id
                                   : support + "/" + id + "/ELS";
    makeStoreFolders(folder);
    m_storePath = folder + "/PrivateEncryptedData";
    return m_storePath;
}

bool EncryptedLocalStoreClass::get_isSupported() {
    return true;
}

bool EncryptedLocalStoreClass::beginNative(EncryptedLocalStoreIdentity& identity) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    static_cast<PlayerAvmCore*>(core())->checkRuntimePermission(toplevel, m_privilege);
    // Without a storage root the player has no store to offer.
    if (storageRoot().empty())
        return false;
    identity.applicationId = utf8Of(static_cast<PlayerAvmCore*>(core())->getApplicationId());
    identity.storePath = storePath();
    return true;
}

uint32_t EncryptedLocalStoreClass::setItemNative(Nerith::String* name, Nerith::ScriptInstance* data,
                                                 bool stronglyBound) {
    EncryptedLocalStoreIdentity identity;
    if (!beginNative(identity))
        return kNotSupportedError;
    if (m_backend == nullptr)
        return kOutOfMemoryError;
    // This platform computes no application digest.
    if (stronglyBound)
        return kDigestComputationError;
    Nerith::ByteArray& bytes = static_cast<Nerith::ByteArrayObject*>(data)->store();
    return uint32_t(m_backend->setItem(utf8Of(name), bytes.bytes(), bytes.length(), identity, {}, false));
}

uint32_t EncryptedLocalStoreClass::getItemNative(Nerith::String* name, Nerith::ScriptInstance* data) {
    EncryptedLocalStoreIdentity identity;
    if (!beginNative(identity))
        return kSuccess;
    if (m_backend == nullptr)
        return kOutOfMemoryError;
    std::vector<uint8_t> value;
    std::vector<uint8_t> digest;
    const int32_t status = m_backend->getItem(utf8Of(name), identity, value, digest);
    if (status != 0)
        return uint32_t(status);
    // A stored digest would need the running application's, which this
    // platform cannot compute.
    if (!digest.empty())
        return kDigestComputationError;
    if (!value.empty()) {
        auto* array = static_cast<Nerith::ByteArrayObject*>(data);
        array->set_length(0);
        array->store().setPosition(0);
        array->store().write(value.data(), uint32_t(value.size()));
        array->set_position(0);
    }
    return kSuccess;
}

uint32_t EncryptedLocalStoreClass::removeItemNative(Nerith::String* name) {
    EncryptedLocalStoreIdentity identity;
    if (!beginNative(identity))
        return kSuccess;
    if (m_backend == nullptr)
        return kOutOfMemoryError;
    return uint32_t(m_backend->removeItem(utf8Of(name), identity));
}

uint32_t EncryptedLocalStoreClass::resetNative() {
    EncryptedLocalStoreIdentity identity;
    if (!beginNative(identity))
        return kSuccess;
    if (m_backend == nullptr)
        return kOutOfMemoryError;
    return uint32_t(m_backend->reset(identity));
}

}  // namespace PlayerScript
