// coreplayer::View: the player's view of a stage on the platform. It owns
// the display context (made through its platform client the first time the
// view draws, dropped whenever it must be rebuilt) and the layer manager
// whose lock the display list's software update holds while it draws. The
// display list reaches the platform only through it: prepare before a
// frame's drawing, the stage canvas to draw into, finish after it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/geometry/Rect.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "player/util/DisplayContext.h"
#include "player/util/Stage3DDevice.h"
#include "player/view/StageVideoEntry.h"

class Canvas;
class CorePlayer;
class DisplayList;
class SObject;

namespace Nerith {
class ScriptInstance;
}
namespace TXgc {
class GCRoot;
}

namespace coreplayer {

class ViewClient;

// The platform's compositing of layers. Drawing holds its lock so that
// compositing never interleaves with it.
struct ViewLayerManager {
    PlatformCriticalSection lock;
    // Set while the display list draws; no layer drawn yet at its start.
    bool drawing = false;
    bool layerDrawn = false;
    // The platform wants the display list's content regions.
    bool wantsContentRegions = false;
};

class View final : public DisplayContextView {
public:
    // Render-mode codes.
    static constexpr int32_t kRenderModeCpu = 0;

    // Shows the display list through the client; neither is owned. The view
    // becomes the display list's platform view until it goes.
    View(DisplayList* displayList, ViewClient* client);
    ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    DisplayList* displayList() const { return m_displayList; }
    ViewClient* client() const { return m_client; }

    // The render-mode code (0..3) of the display context; cpu without one.
    int32_t getRenderMode() const;
    // The client's bounds of the view in pixels.
    void getViewBounds(SRECT& out) const;
    // The part of the view that shows (pixels); empty: none is known.
    SRECT getVisibleRect() const;

    // ---- DisplayContextView ----
    bool isFullScreen() const override;
    void getStageViewPixelSize(int32_t* width, int32_t* height) const override;
    // The display list's stage rectangle in pixels.
    SRECT stageRect() const override;
    // Whether a stage video is attached to a plane.
    bool hasStageVideo() const override { return m_attachedStageVideos > 0; }
    bool stageVideoViewReady() const override {
        return !m_stageVideos.empty() && m_stageVideos.front()->platformViewReady;
    }
    std::vector<SRECT> stageVideoRects() const override;
    // Disposes the first Stage3D slot's context.
    void disposeStage3DContext() override;
    // Into the stage surface's dirty region (ViewStageVideo.cpp).
    void invalidatePlaneArea(const SRECT& rect, bool stagePixels) override;

    // ---- Full screen and orientation (ViewDisplayState.cpp) ----
    bool isFullScreenInteractive() const { return isFullScreen() && m_fullScreenInteractive; }
    // Enters or leaves full screen through the client (interactive: with
    // the keyboard). Leaving an interactive full screen is remembered for
    // as long as the view lives.
    void setFullScreen(bool enter, bool interactive);
    bool hasLeftInteractiveFullScreen() const { return m_leftInteractiveFullScreen; }
    // Tells the client that the full-screen source rectangle changed.
    void fullScreenSourceChanged();
    // The orientation state the client keeps (ViewClient's names and
    // aspect-ratio codes).
    int32_t aspectRatio() const;
    void setAspectRatio(const char* aspectRatio);
    const char* getOrientation() const;
    void setOrientation(const char* orientation);
    const char* getDeviceOrientation() const;
    bool getAutoOrients() const;
    void setAutoOrients(bool on);
    // Asked from the client once, then kept.
    const std::vector<const char*>& getSupportedOrientations();

    // ---- Display context ----
    // The display refresh: makes the context at the view's bounds, or fits
    // the one it has to them. 1 when a context is ready to draw into; 0
    // without a player, while the player closes, for an empty view (no
    // context is kept then), or when no context could be made or resized
    // (none is kept: the next frame tries again).
    int32_t updateDisplay();
    // A context from the client at the rectangle's size (pixels); none for
    // an empty rectangle.
    std::unique_ptr<DisplayContext> createDisplayContext(const SRECT& rect);
    DisplayContext* existingDisplayContext() const { return m_displayContext.get(); }
    // Drops the context and invalidates the whole stage; the next frame
    // makes a new one. Without a context it does nothing.
    void resetDisplayContext();
    // A canvas for a bitmap: through the display context, else, when flag
    // 0x100 allows a software canvas, through the client; null otherwise.
    std::unique_ptr<Canvas> createSurface(int32_t width, int32_t height, int32_t format, uint32_t flags);

    // ---- The frame, as the display list draws it ----
    // The display refresh, then the context's stage canvas bound to the
    // stage surface at the anti-aliasing factor and the areas of planes
    // that changed made dirty: 1 when ready, 0 when this frame cannot be
    // drawn.
    int prepare(int32_t antialiasFactor);
    // The stage canvas of the context (null without one).
    Canvas* canvas() const;
    // Ends the frame and presents it when something was drawn.
    void finish(bool drewSomething);
    ViewLayerManager& layerManager() { return m_layerManager; }

    // ---- Layout and drawing on demand ----
    // Keeps the stage size (DisplayList::updateStageSize), then maps the
    // root content's frame rectangle (or the zoom rectangle) into the view's
    // bounds for the display list's layout flags, at the player's quality
    // as anti-aliasing shift; then, for reason kLayoutRenderNow, draws at
    // once. Without a loaded root content there is nothing to lay out yet.
    static constexpr int32_t kLayoutRenderNow = 1;
    void updateLayout(int32_t reason);
    // The display list's frame update through this view.
    void renderNow();

    // ---- The pointer cursor ----
    // The player chose another cursor kind: the view shows it from now on,
    // or none (0) while no cursor may show: hidden by the player, the mouse
    // locked, or the client showing none (ViewMouseLock.cpp). A platform
    // without a pointer cursor draws none either way.
    void updateCursor(int32_t kind);
    int32_t cursorKind() const { return m_cursorKind; }

    // ---- The mouse lock (ViewMouseLock.cpp) ----
    // The lock asked for; it holds only while isMouseLocked says so.
    void setMouseLock(bool locked) { m_mouseLock = locked ? 1 : 0; }
    // The lock holds only in full screen (interactive full screen is
    // allowed here and nothing else restricts it); out of full screen the
    // lock is cleared and the answer is false. While it holds, presses and
    // releases arrive at (0, 0) and hit nothing.
    bool isMouseLocked();
    // False while the mouse is locked, else the client's answer.
    bool canShowCursor();

    // ---- Stage3D slots (ViewStage3D.cpp) ----
    static constexpr int32_t kStage3DSlots = 1;
    // The 3D context in the slot, or null (also for an index outside).
    Stage3DDevice* getStage3D(int32_t index) const;
    // Puts the context into the slot; a different one held there before is
    // disposed. Nothing for an index outside.
    void setStage3D(int32_t index, std::unique_ptr<Stage3DDevice> device);
    // Disposes every slot's context.
    void releaseStage3D();

    // ---- Stage video (ViewStageVideo.cpp) ----
    // The stage videos, one per video plane of the display context.
    const std::vector<std::unique_ptr<StageVideoEntry>>& stageVideos() const { return m_stageVideos; }
    // The entry whose hidden node is the node, or null.
    const StageVideoEntry* findStageVideo(const SObject* node) const;
    StageVideoEntry* findStageVideo(const SObject* node);
    // A stage video's viewport, depth or plane changed: the planes are
    // placed again before the next present.
    void stageVideoChanged() { m_stageVideoChanged = true; }
    bool stageVideoChangePending() const { return m_stageVideoChanged; }
    // Makes one entry per plane of the context (none without a context)
    // when the count differs: the old entries go with their nodes, and
    // each new one gets a hidden video node (6400 × 4800 twips) at a new
    // depth of the root, which keeps its place in the display list.
    void syncStageVideos();
    // When a stage video changed: redraws the stage, makes the display
    // when missing, syncs the list, places each entry (an empty viewport
    // gives an empty rectangle; a viewport that follows the stage goes
    // through the stage matrix) and attaches the entries that have a plane
    // to the context's slots by depth (ties keep the list's order); the
    // slots left over are detached.
    void updateStageVideo();

    // ---- Text-field focus (ViewTextInput.cpp) ----
    // The text-field focus moved (forwarded to the client).
    void onTextFocusChange(bool handled);
    // Whether the platform has a soft keyboard to show or hide.
    bool hasSoftKeyboard() const;
    bool hideSoftKeyboard();
    // Asks the client for the keyboard of the focused object; true when
    // shown.
    bool showSoftKeyboard();
    // The keyboard for a text field that takes typing (none for a read-only
    // or style-sheet field); true when shown. The platforms here keep no
    // keyboard area of their own, so the field's place goes nowhere.
    bool showKeyboardForTextField(SObject* field);
    // The script display object that lost the focus last (or none); held
    // until replaced or the view goes.
    void setLastFocusOutObject(Nerith::ScriptInstance* object);
    Nerith::ScriptInstance* lastFocusOutObject() const { return m_lastFocusOut.object; }
    // The input-method client of text editing (or none); held until
    // replaced or the view goes.
    void setImeClient(Nerith::ScriptInstance* client);
    Nerith::ScriptInstance* getInputMethodClient() const { return m_inputMethodClient.object; }

    // ---- Platform text input (ViewTextInput.cpp) ----
    // What the platform gathered for the next commit.
    struct TextInputState {
        std::u16string pending;
    };
    TextInputState& getTextInputState() { return m_textInputState; }
    // While suppressed, nothing is committed (the text waits).
    void setTextInputSuppressed(bool suppressed) { m_textInputSuppressed = suppressed; }
    bool isTextInputSuppressed() const { return m_textInputSuppressed; }
    // Commits the gathered text inside the player's entry guard: into the
    // focused text field ("textInput" first, which may cancel it), else as
    // "textInput" to the focused interactive object. The gathered text goes
    // once the commit ran (an abort on the way keeps it). Nothing while
    // suppressed, when the client takes text input itself, or when it
    // commits only to an input-method client and none is set.
    void commitTextInput();

private:
    // Drops every entry and takes its node out of the display list; each
    // entry's StageVideo is told (see StageVideoHolder).
    void releaseStageVideos(bool tellScript);

    DisplayList* m_displayList;
    ViewClient* m_client;
    std::unique_ptr<DisplayContext> m_displayContext;
    // Declared after the context: a 3D context lets go of its plane in the
    // display context before the context goes.
    std::array<std::unique_ptr<Stage3DDevice>, kStage3DSlots> m_stage3D;
    ViewLayerManager m_layerManager;
    // The stage canvas was made since the last prepare.
    bool m_canvasIsNew = false;
    bool m_fullScreenInteractive = false;
    bool m_leftInteractiveFullScreen = false;
    int32_t m_cursorKind = 0;
    uint8_t m_mouseLock = 0;
    std::vector<const char*> m_supportedOrientations;
    std::vector<std::unique_ptr<StageVideoEntry>> m_stageVideos;
    // The view lives outside the collected heap: a root over each entry's
    // node keeps it while the entry lives, even when content takes it off
    // the stage.
    std::vector<std::unique_ptr<TXgc::GCRoot>> m_stageVideoNodeRoots;
    // The number of plane slots attached by the last placement.
    int32_t m_attachedStageVideos = 0;
    bool m_stageVideoChanged = false;
    // Counted and, through the root over it, reachable for the collector.
    // A collected object the view holds, counted and rooted.
    struct HeldObject {
        Nerith::ScriptInstance* object = nullptr;
        std::unique_ptr<TXgc::GCRoot> root;
        void set(Nerith::ScriptInstance* value);
    };
    HeldObject m_lastFocusOut;
    HeldObject m_inputMethodClient;
    bool m_supportedOrientationsKnown = false;
    TextInputState m_textInputState;
    bool m_textInputSuppressed = false;
};

}  // namespace coreplayer
