// MovieClipClass and MovieClipObject: the class object and engine side of
// zarvo.display.MovieClip, a sprite with a timeline. The natives play,
// stop and move the timeline with frame numbers relative to its scenes,
// read its labels and scenes, and keep the frame scripts addFrameScript
// registers. A navigation asked for while the clip's frame script runs
// waits until the script returns.
//
// Files: MovieClipObject.cpp (playback and navigation),
// MovieClipScenes.cpp (labels and scenes), MovieClipFrameScripts.cpp.
#pragma once

#include <cstdint>

#include "display/SpriteObject.h"
#include "memory/RCMember.h"

class ScriptThread;

namespace PlayerScript {

class MovieClipClass final : public Nerith::ClassClosure {
public:
    explicit MovieClipClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class MovieClipObject final : public SpriteObject {
public:
    MovieClipObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    ~MovieClipObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The object of a node when it is a movie clip, else null.
    static MovieClipObject* ofNode(PlayerAvmCore* core, SObject* node);

    // ---- Playback and navigation ----
    void play();
    void stop();
    void nextFrame();
    void prevFrame();
    // The frame is a number (1-based within the scene) or a label; the
    // scene a name (null: the current scene). ArgumentError 2108 for a
    // scene that is not there, 2109 for a label that is not in the scene.
    void gotoAndPlay(Nerith::TaggedValue frame, Nerith::String* scene);
    void gotoAndStop(Nerith::TaggedValue frame, Nerith::String* scene);
    void nextScene();
    void prevScene();
    // 1-based within the current scene.
    int32_t get_currentFrame();
    int32_t get_totalFrames();
    int32_t get_framesLoaded();
    bool get_isPlaying();

    // ---- Labels and scenes (MovieClipScenes.cpp) ----
    // The last label at or before the current frame, or null.
    Nerith::String* get_currentLabel();
    // The label of exactly the current frame, or null.
    Nerith::String* get_currentFrameLabel();
    // New Scene objects with new FrameLabel objects.
    Nerith::ScriptInstance* get_scenes();
    Nerith::ScriptInstance* get_currentScene();
    // The labels of the current scene.
    Nerith::ScriptInstance* get_currentLabels();

    // ---- Natives: the clip as a button (MovieClipButtonFlags.cpp) ----
    // Default true; a change forgets the stage's pointer target.
    bool get_enabled();
    void set_enabled(bool value);
    bool get_trackAsMenu();
    void set_trackAsMenu(bool value);

    // ---- Frame scripts (MovieClipFrameScripts.cpp) ----
    // Frame (0-based), function pairs; a null function removes the frame's
    // script. ArgumentError 2001 for an odd count or fewer than 2.
    void addFrameScript(Nerith::TaggedValue* args, uint32_t argc);
    bool hasCurrentFrameScript();
    bool frameScriptAt(int32_t frame);
    // Calls the frame's script; an error it raises stops the clip and is
    // reported, never passed on.
    void runFrameScript(int32_t frame);
    // Carries out the navigation a frame script asked for.
    void applyPendingNavigation();

private:
    // The clip's own timeline, or null (a clip made by script has none).
    ScriptThread* timeline() const;
    // The current frame, 0-based over the whole timeline.
    int32_t timelineFrame() const;
    // The scene the current frame is in (0 without scene data).
    int32_t currentSceneIndex() const;
    // The timeline frame (0-based) that gotoAndPlay and gotoAndStop go to;
    // -1 for a label not found where that is no error.
    int32_t resolveFrame(Nerith::TaggedValue frame, Nerith::String* scene);
    // Now, or once the running frame script returns.
    void navigate(int32_t target, bool startPlaying);
    void goTo(int32_t target, bool startPlaying, bool restartAtEnd);
    Nerith::ScriptInstance* sceneObject(int32_t index);
    [[noreturn]] void raiseArgumentError(int32_t id, Nerith::String* first, Nerith::String* second = nullptr);

    // Frame index → function, an Array made on first use.
    TXgc::RCMember<Nerith::ScriptInstance> m_frameScripts;
    int32_t m_pendingFrame = -1;
    uint8_t m_playing = 0;
    uint8_t m_pendingPlay = 0;
    uint8_t m_inFrameScript = 0;
};

}  // namespace PlayerScript
