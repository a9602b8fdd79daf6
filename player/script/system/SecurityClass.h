// SecurityClass: the class object of zarvo.system.Security, whose static
// natives answer for the content whose code calls them: its sandbox, the
// domains it lets in, its policy files and settings, and the copies of the
// sandbox bridge. Security has no instances.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace Nerith {
class ArrayObject;
class String;
}  // namespace Nerith

namespace PlayerScript {

class SecurityClass final : public Nerith::ClassClosure {
public:
    explicit SecurityClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // Where the script slots of the class begin: right after this structure.
    static const uint32_t kScriptSlotOffset;
    // Argument lists this long or longer are not copied across a bridge.
    static constexpr uint32_t kMaxBridgeArguments = 1u << 30;

    // ---- Natives (SecurityError 2000 when no content's code runs) ----
    // The name of the calling code's sandbox: "remote", "localWithFile",
    // "localWithNetwork", "localTrusted", "runtime" or "application".
    Nerith::String* get_sandboxType();
    // The scheme and host of the hosting page ("https://host/"); null
    // without a page, or when only one of the page and the caller came
    // over https.
    Nerith::String* get_pageDomain();
    bool get_exactSettings();
    // SecurityError 2054 once the flag has been used.
    void set_exactSettings(bool value);
    // The administrator's setting when configured, else the player's flag.
    bool get_disableAVM1Loading();
    // SecurityError 2110 unless the caller reaches the root content and
    // that content is ActionScript 3.
    void set_disableAVM1Loading(bool value);
    // Each argument's text ("*" for every domain) is let in by the caller's
    // context; SecurityError 3207 for application content, ArgumentError
    // 2001 without arguments.
    void allowDomain(Nerith::TaggedValue* domains, uint32_t count);
    void allowInsecureDomain(Nerith::TaggedValue* domains, uint32_t count);
    // Names a policy file (an HTTP URL, a text without a scheme counting as
    // http) or a socket policy location for the player's policy files.
    // TypeError 2007 for null.
    void loadPolicyFile(Nerith::String* url);
    // There is no settings panel to show.
    void showSettings(Nerith::String* panel);
    Nerith::ScriptInstance* duplicateSandboxBridgeInputArguments(Nerith::TaggedValue toplevel,
                                                                 Nerith::ScriptInstance* args);
    Nerith::TaggedValue duplicateSandboxBridgeOutputArgument(Nerith::TaggedValue toplevel, Nerith::TaggedValue value);

private:
    void allowDomains(Nerith::TaggedValue* domains, uint32_t count, bool insecure);
};
inline const uint32_t SecurityClass::kScriptSlotOffset = sizeof(SecurityClass);

}  // namespace PlayerScript
