#include "content/ScriptThread.h"

#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "legacy/ClipScriptObject.h"
#include "player/CorePlayer.h"

ScriptThread::ScriptThread(CorePlayer* player, ScriptPlayer* scriptPlayer)
    : m_player(player), m_scriptPlayer(scriptPlayer) {}

ScriptThread::~ScriptThread() = default;

void ScriptThread::attachDisplayList(DisplayList* displayList, bool makeLegacyObject) {
    m_displayList = displayList;
    if (makeLegacyObject && m_legacyObject.value() == nullptr)
        setLegacyObject(new (m_player->gc(), ScriptObject::kAllocFlags) ClipScriptObject(this, m_player));
}

void ScriptThread::setLegacyObject(ScriptObject* object) {
    m_legacyObject = object;
}

void ScriptThread::forgetLegacyObject(ScriptObject* object) {
    if (m_legacyObject.value() == object)
        TXgc::GCBase::clearRCField(&m_legacyObject);
}
