// A content's URL parameters: the variables of its URL's query reach its
// legacy root object and, for script content, the parameters object its
// LoaderInfo reads.
#include <cstring>

#include "content/ScriptPlayer.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerToplevel.h"
#include "player/url/QueryVariables.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

Nerith::ScriptInstance* ScriptPlayer::getParameters() {
    if (!isScriptVersion3())
        return nullptr;
    if (m_parameters.value() == nullptr)
        m_parameters = getToplevel()->objectClass()->constructNoArguments();
    return m_parameters.value();
}

void ScriptPlayer::applyQueryString() {
    const char* text = url();
    if (text == nullptr)
        return;
    const char* query = std::strpbrk(text, "?#");
    if (query == nullptr || *query != '?')
        return;
    ScriptObject* object = legacyObject();
    if (object == nullptr)
        return;
    if (object->ownSecurityContext() == nullptr)
        object->setSecurityContext(securityContext());
    CorePlayer* owner = player();
    CurrentSecurityContextScope scope(owner, securityContext());
    // The platform asks for no escapes before the text is scanned for
    // "useCodepage".
    decodeQueryVariables(object, query + 1, owner->useCodePage(), getSwfVersion(), false, false,
                         getParameters(), true);
}
