// The compiled bodies of SecureSocket and CertificateStatus. Secure sockets
// are not offered to script on this platform: making one raises
// IllegalOperationError 2014 before anything else; the static parts and the
// verdict of a connection result stay the class's.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "net/script/CertificateStatusNames.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

constexpr int32_t kErrorSecureSocketUnavailable = 2014;
constexpr int32_t kErrorSecureSocketSharedBytes = 3735;
constexpr int32_t kErrorSecureSocketParameter = 2004;

}  // namespace

// ---- CertificateStatus ----

ENUMERATION_CLASS_BODIES(CertificateStatus, StringConstant, {Offset::TRUSTED, "trusted"},
                         {Offset::UNKNOWN, "unknown"}, {Offset::REVOKED, "revoked"},
                         {Offset::EXPIRED, "expired"}, {Offset::NOT_YET_VALID, "notYetValid"},
                         {Offset::PRINCIPAL_MISMATCH, "principalMismatch"},
                         {Offset::UNTRUSTED_SIGNERS, "untrustedSigners"}, {Offset::INVALID, "invalid"},
                         {Offset::INVALID_CHAIN, "invalidChain"})

// ---- SecureSocket ----

TaggedValue SecureSocket::constructor(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    static_cast<PlayerToplevel*>(frame.toplevel())
        ->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, kErrorSecureSocketUnavailable);
}

bool SecureSocket::static_get_isSupported(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return false;
}

// No connection ever gives a result here: the verdict is unknown.
Nerith::String* SecureSocket::get_serverCertificateStatus(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.core()->internCString(kCertificateStatusUnknown);
}

TaggedValue SecureSocket::get_serverCertificate(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::kNullObjectValue;
}

TaggedValue SecureSocket::addBinaryChainBuildingCertificate(ScriptInstance*, ScriptInstance* certificate,
                                                            bool, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* bytes = static_cast<Nerith::ByteArrayObject*>(certificate);
    const bool shared = bytes != nullptr && bytes->get_shareable();
    frame.toplevel()->throwArgumentError(shared ? kErrorSecureSocketSharedBytes
                                                : kErrorSecureSocketParameter);
}

TaggedValue SecureSocket::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::SecureSocket::Static::Offset;
    return enumerations::storeConstants(
        self, env,
        std::initializer_list<enumerations::NumberConstant>{{Offset::SSL_OK, 0},
                                                            {Offset::SSL_NOT_AVAILABLE, 1},
                                                            {Offset::SSL_NO_CONNECTION, 2},
                                                            {Offset::SSL_HANDSHAKE_FAILED, 3},
                                                            {Offset::SSL_API_FAILURE, 4},
                                                            {Offset::SSL_CERT_EXPIRED, 5},
                                                            {Offset::SSL_CERT_PRINCIPAL_MISMATCH, 6},
                                                            {Offset::SSL_CERT_UNTRUSTED_SIGNERS, 7},
                                                            {Offset::SSL_CERT_REVOKED, 8},
                                                            {Offset::SSL_CERT_INVALID, 9},
                                                            {Offset::SSL_CERT_INVALID_CHAIN, 10},
                                                            {Offset::SSL_CERT_NOT_YET_VALID, 11},
                                                            {Offset::SSL_CERT_API_ERROR, 12}});
}

TaggedValue Script_SecureSocket::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::SecureSocket::kClassId, Abc::Script_SecureSocket::Global::Name::SecureSocket,
        {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::Socket::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
