// The compiled bodies of X509Certificate and X500DistinguishedName. Only a
// secure socket's handshake would give certificate data, and none exists on
// this platform: every certificate reads version 0 and null fields, every
// name null.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

// ---- X500DistinguishedName ----

TaggedValue X500DistinguishedName::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}
TaggedValue X500DistinguishedName::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}
Nerith::String* X500DistinguishedName::get_commonName(ScriptInstance*, MethodEnv*) { return nullptr; }
Nerith::String* X500DistinguishedName::get_organizationName(ScriptInstance*, MethodEnv*) { return nullptr; }
Nerith::String* X500DistinguishedName::get_organizationalUnitName(ScriptInstance*, MethodEnv*) { return nullptr; }
Nerith::String* X500DistinguishedName::get_localityName(ScriptInstance*, MethodEnv*) { return nullptr; }
Nerith::String* X500DistinguishedName::get_stateOrProvinceName(ScriptInstance*, MethodEnv*) { return nullptr; }
Nerith::String* X500DistinguishedName::get_countryName(ScriptInstance*, MethodEnv*) { return nullptr; }
TaggedValue Script_X500DistinguishedName::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::X500DistinguishedName::kClassId,
                                       Abc::Script_X500DistinguishedName::Global::Name::X500DistinguishedName,
                                       {Abc::Referenced::Object}, env);
}

// ---- X509Certificate ----

TaggedValue X509Certificate::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}
TaggedValue X509Certificate::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}
uint32_t X509Certificate::get_version(ScriptInstance*, MethodEnv*) { return 0; }
Nerith::String* X509Certificate::get_serialNumber(ScriptInstance*, MethodEnv*) { return nullptr; }
Nerith::String* X509Certificate::get_signatureAlgorithmOID(ScriptInstance*, MethodEnv*) { return nullptr; }
ScriptInstance* X509Certificate::get_signatureAlgorithmParams(ScriptInstance*, MethodEnv*) { return nullptr; }
ScriptInstance* X509Certificate::get_issuer(ScriptInstance*, MethodEnv*) { return nullptr; }
ScriptInstance* X509Certificate::get_validNotBefore(ScriptInstance*, MethodEnv*) { return nullptr; }
ScriptInstance* X509Certificate::get_validNotAfter(ScriptInstance*, MethodEnv*) { return nullptr; }
ScriptInstance* X509Certificate::get_subject(ScriptInstance*, MethodEnv*) { return nullptr; }
Nerith::String* X509Certificate::get_subjectPublicKeyAlgorithmOID(ScriptInstance*, MethodEnv*) { return nullptr; }
Nerith::String* X509Certificate::get_subjectPublicKey(ScriptInstance*, MethodEnv*) { return nullptr; }
Nerith::String* X509Certificate::get_issuerUniqueID(ScriptInstance*, MethodEnv*) { return nullptr; }
Nerith::String* X509Certificate::get_subjectUniqueID(ScriptInstance*, MethodEnv*) { return nullptr; }
ScriptInstance* X509Certificate::get_encoded(ScriptInstance*, MethodEnv*) { return nullptr; }
TaggedValue Script_X509Certificate::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::X509Certificate::kClassId,
                                       Abc::Script_X509Certificate::Global::Name::X509Certificate,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
