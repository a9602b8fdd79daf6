// ScriptThread: a timeline, the tag stream of a loaded content's root or of
// a sprite, read frame by frame. It owns the parser over that stream, knows
// its current frame and frame count, plays, stops, loops and seeks, and
// drives the display node that shows it. processTag reads one tag and hands
// it to its handler: definition tags run wherever the timeline is, control
// tags only as the frame is reached. A content's root timeline is its
// ScriptPlayer, which holds the dictionary the definitions fill.
//
// Results of the stepping operations (processTag, runToFrame, seekFrame):
// kStepDone, kStepWaiting (the bytes are not there yet: the timeline waits
// and retries the same tag), kStepEnd (the End tag), or a negative status.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "content/parsing/SwfStreamParser.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCMember.h"

class ActionList;
class ClipActionList;
class CorePlayer;
class DisplayList;
struct PlaceInfo;
class SCharacter;
class SceneData;
struct SoundInfo;
struct StreamSound;
class NetStreamEngine;
class TimelineStreamAudio;
struct SoundXform;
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

    enum Flags : uint16_t {
        kLoop = 0x0001,
        kPlaying = 0x0002,
        kPlayingToo = 0x0004,  // set and cleared with kPlaying
        kAtEnd = 0x0010,
        kSkipNextAdvance = 0x0020,
        kSeeking = 0x0040,  // replayed frames run no actions, start no sounds
        kSoundResync = 0x0080,
        kFrozen = 0x0200,
        kOwnsDisplayObject = 0x0800,
        kWaitingStopped = 0x2000,
    };
    static constexpr int kStepDone = 0;
    static constexpr int kStepWaiting = 1;
    static constexpr int kStepEnd = 2;
    // Status of a timeline whose content was found invalid.
    static constexpr int16_t kStatusContentError = -5;
    // The id and kind of the root movie character of a timeline.
    static constexpr uint16_t kRootMovieId = 0xFFFE;
    static constexpr uint8_t kRootMovieKind = 98;

    // A sprite's timeline: a plain timeline of the content, bound to
    // nothing yet (SpriteTimeline.h starts it).
    static ScriptThread* create(CorePlayer* player, ScriptPlayer* content);
    ~ScriptThread() override;

    CorePlayer* player() const { return m_player; }
    // The content whose dictionary and settings apply; a content's root
    // timeline is its own content.
    ScriptPlayer* scriptPlayer() const { return m_scriptPlayer; }
    DisplayList* displayList() const { return m_displayList; }
    // The display node this timeline drives.
    SObject* rootNode() const { return m_rootNode; }
    void setRootNode(SObject* node) { m_rootNode = node; }
    ScriptThread* parentThread() const { return m_parent; }
    void setParentThread(ScriptThread* parent) { m_parent = parent; }

    // Binds the timeline to a stage; with makeLegacyObject its legacy object
    // is made when it has none.
    void attachDisplayList(DisplayList* displayList, bool makeLegacyObject);
    // Sets the content; with makeLegacyObject its legacy object is made when
    // it has none.
    void setContent(ScriptPlayer* content, bool makeLegacyObject);

    // ---- State ----
    uint16_t flags() const { return m_flags; }
    bool isPlaying() const { return (m_flags & kPlaying) != 0; }
    bool isSeeking() const { return (m_flags & kSeeking) != 0; }
    // Whether the timeline starts over after its last frame.
    void setLooping(bool on) { m_flags = on ? uint16_t(m_flags | kLoop) : uint16_t(m_flags & ~kLoop); }
    int16_t status() const { return m_status; }
    void setStatus(int16_t status) { m_status = status; }
    // 0-based; -1 before the first ShowFrame.
    int32_t currentFrame() const { return m_currentFrame; }
    int32_t frameCount() const { return m_frameCount; }
    void setFrameCount(int32_t count) { m_frameCount = count; }
    // The timeline's slot in the player's timeline table (0: none, or the
    // root content's).
    int32_t timelineIndex() const { return m_timelineIndex; }
    void setTimelineIndex(int32_t index) { m_timelineIndex = index; }
    // The depth of the display node; for a content's root its level.
    int32_t depth() const { return m_depth; }
    void setDepth(int32_t depth) { m_depth = depth; }
    // The label text of the current frame (inside the data), or null.
    const char* currentLabel() const { return m_currentLabel; }
    SceneData* sceneData() const { return m_sceneData; }

    // ---- The tag stream ----
    SwfStreamParser& parser() { return m_parser; }
    // Position of the first tag; bytes available so far; the offset of the
    // stream's first byte within the SWF file.
    int32_t streamStart() const { return m_streamStart; }
    int32_t streamLength() const { return m_streamLength; }
    int32_t streamOffset() const { return m_streamOffset; }
    // Reads the tags of [start, length) of the parser's buffer.
    void setStream(int32_t start, int32_t length, int32_t offset);
    void setStreamLength(int32_t length) { m_streamLength = length; }
    // Back to before the first frame: no frame, no label, no tags, no
    // buffer, no error; looping and playing.
    void reset();

    // ---- Stepping ----
    // Runs one tag (see the results above).
    int processTag();
    // Runs tags until the current frame reaches the target; kStepDone when
    // already there.
    int runToFrame(int32_t target);
    // Moves to the frame, replaying from the start when going backwards
    // with rewind. -3 without content or player; -2 when no display node
    // can be made.
    int seekFrame(int32_t target, bool rewind);
    // One frame step of a playing timeline (restart: replay the current
    // frame from its start); the result of its seek.
    int advanceFrame(int32_t count = 1, bool restart = false);
    void play(bool restartAtEnd);
    void stop();
    // Pauses or plays on the embedded videos placed on the timeline.
    void noteVideosPlaying(bool playing);
    // Stops and seeks (a negative frame seeks to frame 0).
    void gotoFrame(int32_t frame);
    // The frame of the first label at or after firstFrame that matches
    // (exactly, or ignoring case), or -1.
    int32_t findFrameLabel(const char* label, int32_t firstFrame, bool caseSensitive);
    // The label text of that frame, or null.
    const char* labelOfFrame(int32_t frame);
    // Calls visit(context, frame, name) for each FrameLabel tag in stream
    // order, with its frame 0-based, until it answers false; stops at the
    // End tag, and at a malformed header, which is the player's content
    // error.
    void visitFrameLabels(bool (*visit)(void* context, int32_t frame, const char* name), void* context);
    // The position of the End tag of the tag stream in the data; 0 (and the
    // player's content error) for a malformed header.
    static int32_t endOfTagStream(CorePlayer* player, const uint8_t* data, int32_t length);
    // The timelines of the node and of every node below it skip their next
    // advance.
    static void skipNextAdvance(SObject* node);

    // ---- Frame script tags, scenes, exports ----
    // Runs the pending frame's DoABC, DoABC2 and SymbolClass tags.
    void processFrameAbcTags();
    // ShowFrame: the frame's script tags run, the frame counts, and the
    // display node is queued for its script object and frame scripts.
    void showFrame();
    // DefineSceneAndFrameLabelData.
    void readSceneData();
    // Whether the content's script tags are skipped.
    bool ignoresScriptTags() const;
    void exportAssets();
    // Start of the current frame's first script tag not yet run, or -1.
    int32_t pendingScriptTagPosition() const { return m_pendingScriptTag; }

    // ---- Definition tags (the parser stands at the tag's body) ----
    // DefineFont2 and DefineFont3: the font joins the movie's font tables;
    // damaged data is the player's content error.
    void defineFont2(SwfStreamParser& parser);
    // DefineFont4: a font program the font engine reads, in the movie's
    // table of font-engine fonts.
    void defineFont4(SwfStreamParser& parser);
    // DefineFont: a font of glyph outlines alone, named by font information.
    void defineFont(SwfStreamParser& parser);
    // DefineFontInfo and DefineFontInfo2: the name, style and code table of
    // a font defined before.
    void defineFontInfo(SwfStreamParser& parser);
    // DefineFontAlignZones: the anti-aliasing table hint and the glyphs'
    // alignment zones of a font defined before; records that do not fit
    // leave the font without glyphs and are the content error.
    void defineFontAlignZones(SwfStreamParser& parser);

    // ---- Display-list control tags (the parser stands at the tag's body) ----
    // PlaceObject.
    void placeObject();
    // PlaceObject2, PlaceObject3 and PlaceObject4 (version 2, 3, 4).
    void placeObject2(int version);
    // Tag 85, a bitmap placed by id.
    void placeBitmap();

    // RemoveObject and RemoveObject2 (by tag code).
    void removeObject(int code);
    void setTabIndex();

    // ---- Sound tags (the parser stands at the tag's body) ----
    // StartSound: the character of the id; StartSound2: the character bound
    // to the class of the name.
    void startSound();
    void startSound2();
    // Starts an event sound of the character (nothing unless it is a sound)
    // as the start record says; whether the mixer took it. A legacy Sound's
    // start names the Sound (told when the sound completes) and its
    // position counter.
    bool startEventSound(SCharacter* character, const SoundInfo& info, ScriptObject* legacySound = nullptr,
                         std::shared_ptr<std::atomic<int64_t>> legacyPosition = {});
    // SoundStreamHead and SoundStreamHead2: the timeline's stream sound.
    void soundStreamHead();
    // SoundStreamBlock: starts the stream's channel when none plays.
    void soundStreamBlock();
    // Stops the stream's channel, when one plays.
    void stopStreamSound();
    // While its stream plays, the stream's feeder meets the timeline's
    // event sounds in step with the sound, and the timeline leaves them to
    // it: the main thread starts those the feeder met.
    bool streamSoundPlays() const;
    void startFeederSounds();
    // Moves the tag reader to `position`, reading up to `end`; a tag read
    // past its end sets the player's content error.
    void resumeParserAt(int32_t position, int32_t end);
    // Tells the stream sound's feeder how far the content has loaded.
    void refreshStreamLoading();
    // The stream sound's state, once a SoundStreamHead declared it or its
    // transform was set (null before).
    StreamSound* streamSound() const { return m_streamSound; }
    // The stream sound's state, made on first use.
    StreamSound* getStreamSound();
    // The transform the timeline's sounds take from their clips: the
    // transforms of the timelines whose display objects enclose this one's,
    // from its own up to its content's root, in that order.
    SoundXform clipSoundTransform() const;
    // A stream's sound played for this timeline (legacy attachAudio of a
    // NetStream): the engine's zero-buffer audio from now on; null
    // detaches, and another stream replaces the one before.
    void attachStreamAudio(NetStreamEngine* engine);
    TimelineStreamAudio* streamAudio() const { return m_streamAudio; }

    // ---- The legacy object ----
    ScriptObject* legacyObject() const { return m_legacyObject.value(); }
    // A counted store.
    void setLegacyObject(ScriptObject* object);
    // The legacy object is dying (its finalizer runs, perhaps in the sweep
    // that also finalizes this timeline): forgets it without counting.
    void forgetLegacyObject(ScriptObject* object);

    // ---- Legacy clip events and action tags (ScriptThreadClipEvents.cpp) ----
    // The enterFrame event's bit.
    static constexpr uint32_t kEnterFrameClipEvent = 0x2;
    // No legacy code runs here: delivery means queuing (and, for clips
    // that act as buttons, jumping to the frame labelled for the event).
    // Delivers the clip event (one bit); `pointerOver` picks "_over"
    // rather than "_up" for a drag out. The entry goes to `actions`, or to
    // the player's queue for the event when none is given. 1 when
    // something was queued.
    int handleClipEvent(uint32_t event, bool pointerOver, ActionList* actions);
    // The construct event, queued in an action context of its own, which
    // the player then runs.
    void fireConstructEvent();
    // The enterFrame clip event every frame step delivers first.
    void deliverEnterFrameClipEvent() { handleClipEvent(kEnterFrameClipEvent, false, nullptr); }
    // The clip events delivered once per frame so far.
    uint32_t oneShotClipEvents() const { return m_oneShotClipEvents; }
    // The clip actions of the place record that put the timeline's node on
    // the stage: the records at [start, end) of the timeline's data, just
    // after the field's event flags, read by event as events arrive. An
    // empty range leaves none.
    void setClipActions(int32_t start, int32_t end);
    ClipActionList* clipActions() const { return m_clipActions; }

protected:
    ScriptThread(CorePlayer* player, ScriptPlayer* scriptPlayer);

private:
    // The clip object this timeline made names it back: before the timeline
    // lets go of it, that name is cleared.
    void releaseLegacyObjectLink();
    // The handlers of the tag the parser's header just read.
    void runDefinitionTag(int code);
    void runControlTag(int code);
    bool isDefinitionTag(int code) const;
    // Sets or clears playing; a sprite's timeline joins or leaves the
    // player's timeline table with it.
    void setPlaying(bool on);
    // Records the tag as the frame's pending script tag when none is.
    void notePendingScriptTag();
    // ScriptLimits: the player's recursion depth and script time-out.
    void readScriptLimits();
    // Places or moves by the record under the timeline's node; whether a
    // node was placed or changed.
    bool placeRecord(const PlaceInfo& info);
    // Makes and binds the display node of a timeline that has none.
    bool placeRootDisplayObject();
    // Sets the character's data to the rest of the current tag.
    void setCharacterData(SCharacter* character);
    // Gives a bitmap character its core, decoded on demand from the tag at
    // [start, start + length) of the parser's buffer.
    void defineBitmapCore(SCharacter* bitmap, int32_t start, int32_t length);
    // The run set of script tag positions.
    bool hasRunScriptTag(int32_t position) const;
    void markScriptTagRun(int32_t position);
    // DoAction: the rest of the tag joins the normal queue.
    void queueDoAction();
    // DoInitAction: the rest of the tag joins the init queue, once per
    // sprite.
    void doInitAction();

    SwfStreamParser m_parser;
    TXgc::GCMember<SceneData> m_sceneData;
    uint16_t m_flags = kSoundResync;
    TXgc::GCMember<SObject> m_rootNode;
    CorePlayer* m_player;
    int16_t m_status = 0;
    TXgc::GCMember<ScriptPlayer> m_scriptPlayer;
    TXgc::GCMember<ScriptThread> m_parent;
    int32_t m_currentFrame = -1;
    int32_t m_pendingTargetFrame = -1;
    int32_t m_streamStart = 0;
    int32_t m_streamLength = 0;
    int32_t m_streamOffset = 0;
    int32_t m_frameCount = 0;
    int32_t m_depth = 0;
    int32_t m_timelineIndex = 0;
    int32_t m_pendingScriptTag = -1;
    const char* m_currentLabel = nullptr;
    TXgc::GCMember<DisplayList> m_displayList;
    // Sorted positions of the script tags that ran.
    int32_t* m_scriptTagsRun = nullptr;
    int32_t m_scriptTagsRunCount = 0;
    int32_t m_scriptTagsRunCapacity = 0;
    TXgc::RCMember<ScriptObject> m_legacyObject;
    // Owned; made by the first SoundStreamHead.
    StreamSound* m_streamSound = nullptr;
    TimelineStreamAudio* m_streamAudio = nullptr;  // owned
    uint32_t m_oneShotClipEvents = 0;
    // Owned by this timeline; its blocks point into the buffer the parser
    // holds, so a reset that lets the buffer go drops them too.
    TXgc::GCMember<ClipActionList> m_clipActions;
};
