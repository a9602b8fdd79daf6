#include "net/script/LoginCredentials.h"

#include "net/url/UrlResolution.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

std::string textOf(PlayerAvmCore* core, Nerith::TaggedValue value) {
    const Nerith::UTF8Text utf8(core->valueToString(value));
    return std::string(utf8.c_str(), size_t(utf8.length()));
}

Nerith::TaggedValue entryFor(PlayerAvmCore* core, PlayerToplevel* toplevel, Nerith::TaggedValue credentials,
                             const std::string& key) {
    return toplevel->getPublicProperty(credentials, core->internStringUTF8(key.c_str()));
}

}  // namespace

bool lookupLoginCredentials(PlayerAvmCore* core, PlayerToplevel* toplevel, const UrlResolution& url,
                            LoginCredentials& found) {
    const char* host = url.host.c_str();
    if (host == nullptr || *host == 0)
        return false;
    const Nerith::TaggedValue credentials = core->loginCredentials(toplevel)->toValue();
    Nerith::TaggedValue entry =
        entryFor(core, toplevel, credentials, std::string(host) + ":" + std::to_string(url.port));
    if (Nerith::isNullOrUndefined(entry) && (url.port == 80 || url.port == 443))
        entry = entryFor(core, toplevel, credentials, host);
    if (Nerith::isNullOrUndefined(entry))
        return false;
    const Nerith::TaggedValue user = toplevel->getPublicProperty(entry, core->internCString("user"));
    const Nerith::TaggedValue password = toplevel->getPublicProperty(entry, core->internCString("pw"));
    found.user = Nerith::isNullOrUndefined(user) ? std::string() : textOf(core, user);
    found.password = Nerith::isNullOrUndefined(password) ? std::string() : textOf(core, password);
    return true;
}

}  // namespace PlayerScript
