#include "legacy/natives/LegacyNullConnectionLink.h"

#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/LegacyNetStream.h"
#include "memory/RCList.h"
#include "player/CorePlayer.h"

LegacyNullConnectionLink::LegacyNullConnectionLink(CorePlayer* player, LegacyNetStream* stream,
                                                   SecurityContext* context)
    : ProgressiveDownloadLink(player, stream, context), m_stream(stream) {}

ScriptObject* LegacyNullConnectionLink::downloadTarget() { return m_stream->object(); }

void LegacyNullConnectionLink::callSeekPoint(double seconds, double position) {
    ScriptAtom arguments[2];
    arguments[0].setDouble(player(), seconds);
    arguments[1].setDouble(player(), position);
    m_stream->callHandler("onSeekPoint", arguments, 2);
}

void LegacyNullConnectionLink::reportSeekPoint(double seconds) {
    ScriptObject* info = player()->newScriptObject(0);
    if (info == nullptr)
        return;
    TXgc::RCList<ScriptObject> keep(player()->gc(), 0);
    keep.add(info);
    info->setStringMember("code", "NetStream.Seek.Notify");
    info->setStringMember("level", "status");
    ScriptAtom seekPoint;
    seekPoint.setDouble(player(), seconds);
    info->setMemberByName("seekPoint", seekPoint, 0);
    m_stream->dispatchStatusInfo(ScriptAtom::ofObject(info));
}

void LegacyNullConnectionLink::callPlayComplete() {
    ScriptObject* info = player()->newScriptObject(0);
    if (info == nullptr)
        return;
    TXgc::RCList<ScriptObject> keep(player()->gc(), 0);
    keep.add(info);
    info->setStringMember("level", "status");
    info->setStringMember("code", "NetStream.Play.Complete");
    const ScriptAtom argument = ScriptAtom::ofObject(info);
    m_stream->callHandler("onPlayStatus", &argument, 1);
}
