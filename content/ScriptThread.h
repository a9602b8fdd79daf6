// ScriptThread: a timeline. It knows its player, the movie it belongs to,
// the stage it is bound to and the display node it drives, and it holds a
// counted reference to its legacy object (a ClipScriptObject), through which
// legacy values refer to it as a movie clip. Frames, tags and sounds come
// with content loading.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCMember.h"

class CorePlayer;
class DisplayList;
class ScriptObject;
class ScriptPlayer;
class SObject;

namespace TXgc {
class GC;
}

class ScriptThread : public TXgc::GCObject {
public:
    // Collected, scanned for pointers and finalized.
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize;

    ~ScriptThread() override;

    CorePlayer* player() const { return m_player; }
    // The movie whose main timeline this is, or that holds it.
    ScriptPlayer* scriptPlayer() const { return m_scriptPlayer; }
    DisplayList* displayList() const { return m_displayList; }
    SObject* rootNode() const { return m_rootNode; }
    void setRootNode(SObject* node) { m_rootNode = node; }

    // Binds the timeline to a stage; with makeLegacyObject its legacy object
    // is made when it has none.
    void attachDisplayList(DisplayList* displayList, bool makeLegacyObject);

    // ---- Frames ----
    // Frames and their tags come with content loading; until then a timeline
    // counts the frames it advanced.
    int32_t currentFrame() const { return m_currentFrame; }
    void advanceFrame() { m_currentFrame++; }

    // ---- The legacy object ----
    ScriptObject* legacyObject() const { return m_legacyObject.value(); }
    // A counted store.
    void setLegacyObject(ScriptObject* object);
    // The legacy object is dying (its finalizer runs, perhaps in the sweep
    // that also finalizes this timeline): forgets it without counting.
    void forgetLegacyObject(ScriptObject* object);

protected:
    ScriptThread(CorePlayer* player, ScriptPlayer* scriptPlayer);

private:
    CorePlayer* m_player;
    TXgc::GCMember<ScriptPlayer> m_scriptPlayer;
    TXgc::GCMember<DisplayList> m_displayList;
    TXgc::GCMember<SObject> m_rootNode;
    TXgc::RCMember<ScriptObject> m_legacyObject;
    int32_t m_currentFrame = 0;
};
