// DisplayList: a stage of the player and its display tree. The root node is
// the stage itself and shows the stage's character; each level's movie
// drives a node under it, at the level's depth. The player makes one for
// its main stage. The stage matrix maps the stage into device space: the
// identity until a platform view sets it. Rendering, hit testing, focus
// and the platform view come with the display list.
//
// The stage keeps the event dispatchers its frame broadcasts reach (the
// enter-frame, frame-constructed, exit-frame and frame-label lists, held
// weakly), its "render" listeners with the security context that added
// them, and how many touch and gesture listeners its display objects have.
#pragma once

#include <cstdint>
#include <memory>

#include "display/StageCamera.h"
#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"
#include "memory/GCList.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCList.h"
#include "memory/RCMember.h"
#include "memory/WeakRefList.h"

namespace TXgc {
class GCWeakRef;
}

struct ButtonActionList;
class CorePlayer;
class GLRenderInterface;
class GpuSoftwarePaint;
struct ColorTransform;
class NodeEdges;
class RasterTarget;
class Rasterizer;
struct REdge;
class RenderHost;
class RenderHostHolder;
struct PlaceInfo;
class RenderListener;
class SCharacter;
class ScriptPlayer;
class ScriptThread;
class SecurityContext;
class SObject;

namespace Nerith {
class ScriptInstance;
}

namespace coreplayer {
class View;
}

namespace PlayerScript {
class EventDispatcherObject;
}

class DisplayList : public TXgc::GCObject {
public:
    // The dispatcher lists of the frame broadcasts.
    enum FrameListeners : uint32_t {
        kEnterFrameListeners,
        kFrameConstructedListeners,
        kExitFrameListeners,
        kFrameLabelListeners,
        kFrameListenerKinds,
    };
    using DispatcherList = TXgc::WeakRefList<PlayerScript::EventDispatcherObject>;

    // A stage of the player with an empty root node, in its collector.
    static DisplayList* create(CorePlayer* player);

    CorePlayer* player() const { return m_player; }
    SObject* root() const { return m_root; }
    ScriptPlayer* rootPlayer() const { return m_rootPlayer; }
    // Binds the root movie: it drives a new node of level 0 under the stage
    // node and plays on this stage.
    void initRootPlayer(ScriptPlayer* movie);
    // Gives a level's movie its node under the stage node, at the level's
    // depth among the other levels, and plays it on this stage.
    SObject* attachLevel(ScriptPlayer* movie);

    // ---- Placing nodes ----
    // A new node of the character at the depth under the parent, with the
    // instance name (null: none), the identity matrix and the node flags
    // (SObject::kScriptCreated); without a parent the node is on no stage
    // yet. A content's root movie node is an ordering root of the script
    // side's queues.
    SObject* placeObject(SObject* parent, SCharacter* character, int32_t depth, const char* name,
                         uint32_t flags = 0);
    // The timeline's placement: a new node of the record's character at its
    // depth in the parent's depth-ordered children (no parent: on no stage
    // yet). Null when the depth is taken in content of SWF 6 or later (an
    // older content's new node goes in front of the old one), when the list
    // is out of order, or without a character (a content error).
    SObject* placeObject(SObject* parent, const PlaceInfo& info);
    // Changes the node at the record's depth; null when there is none or
    // script controls it. A character of another kind replaces a sprite's,
    // a button's or a text's never.
    SObject* moveObject(SObject* parent, const PlaceInfo& info);
    // Removes the node at the depth (not one busy being removed); the node
    // when it went, null when there was none or it was kept.
    SObject* findChildAtDepth(SObject* parent, int32_t depth);
    // Takes the node off the timeline: a sprite with unload handlers is
    // parked at −(depth + 1) and kept (false); any other node is unlinked
    // and destroyed (true).
    bool removeAtDepth(SObject* node);
    // Puts the node back into the parent at depth ~depth, in depth order.
    static void parkForUnload(SObject* parent, SObject* node);
    // Legacy script exchanges depths (DisplayListDepths.cpp): the nodes at
    // exactly `a` in `parentA` and `b` in `parentB` trade depths and list
    // places; when only `a` is taken its node moves to `b` in `parentB`.
    // Either way the moved nodes become script-controlled, so the timeline
    // no longer moves them. Nothing when a parent is null or a = b.
    static void swapDepths(SObject* parentA, int32_t a, SObject* parentB, int32_t b);

    // ---- A placed node's first initialisation (DisplayListInitClip.cpp) ----
    // Once per node of legacy content of SWF 6 and later, then down its
    // subtree: a button, text field or video is busy while its initialise
    // clip actions are queued (on the construct queue); a sprite's load
    // clip actions are queued on the normal queue. No legacy byte code
    // runs here, so the queued records are dropped when the queues are
    // processed. Script content's nodes are queued for construction by
    // their timeline's placement instead.
    void initClip(SObject* node);

    // ---- A timeline going back (DisplayListRewind.cpp) ----
    // The timeline of `parent` replays its frames from the first: its
    // children are taken off onto a hold chain (returned, still naming the
    // parent) and the replay places into an empty list.
    SObject* beginRewind(SObject* parent);
    // Merges the held nodes with the replayed ones, depth by depth: a held
    // node the replay placed again alike (a sprite of the same character
    // always) is kept and takes the new placement, the new one going;
    // other held nodes are removed; script's children and nodes above the
    // timeline's depths stay where they were.
    void endRewind(SObject* parent, SObject* held);
    // Matrices compared in a common form, then every colour term.
    static bool placementEqual(const MATRIX& a, const MATRIX& b, const ColorTransform& ca,
                               const ColorTransform& cb);

    // ---- Children script changes ----
    // Moves the node to position `index` of the parent's children (past the
    // end: last), taking it out of its old parent first. With `dispatch`
    // a move between parents sends "removed" and, off the stage,
    // "removedFromStage"; joining sends "added" and, on the stage,
    // "addedToStage". Reordering within a parent sends nothing.
    void insertChildAt(SObject* node, SObject* parent, int32_t index, bool dispatch);
    // The node (a sprite) is released with its parent's children: what its
    // timeline still had queued is dropped and its unload clip actions are
    // queued. Answers whether it has unload actions, which keep it linked
    // until they have run.
    bool dispatchUnload(SObject* node);
    // Takes the node out of its parent, after "removed" (and
    // "removedFromStage"). Removing a node from its own "removed" listener
    // raises Error 2094 there; the outer removal completes.
    void removeObject(SObject* node, bool dispatch);
    // Takes a legacy movie's node (the one showing `timeline`) out of its
    // parent without a word to script: a collection may be what asks, so
    // nothing runs, allocates or repaints. False, leaving the node, when it
    // has no parent or shows another timeline.
    static bool removeLegacyMovieNode(SObject* node, ScriptThread* timeline);
    // Gives the node and its descendants the surface their parent's
    // children draw into.
    static void attachSubtree(SObject* node);
    // The stage's surface: its dirty rectangles.
    RasterTarget* stageSurface() const;
    // The whole stage must be repainted.
    void invalidateAll();
    // The rectangle (sub-pixels), grown, must be repainted.
    void invalidateRect(const SRECT& rect);

    // ---- Background ----
    // The colour painted behind the stage; -1 while none is set.
    int32_t backgroundColor() const { return m_backgroundColor; }
    // Ignored when a setting of at least the same priority came first
    // (priority -1, the Stage's own setter, always applies); a new colour
    // repaints the whole stage.
    void setBackgroundColor(int32_t color, int32_t priority);

    // ---- The pointer (DisplayListHitTest.cpp) ----
    // The stage surface's extent in sub-pixels; empty while it is unknown,
    // and then searches are not limited to it.
    const SRECT& stageRect() const { return m_stageRect; }
    void setStageRect(const SRECT& rect) { m_stageRect = rect; }
    // The anti-aliasing factor of the stage matrix (1 before it is set).
    int32_t antialiasFactor() const { return m_camera.factor > 0 ? m_camera.factor : 1; }
    // The search radius of a touch, in pixels.
    static constexpr int32_t kTouchRadius = 40;
    // Pointer input arrives in view twips (view pixels × 20, which keeps a
    // touch's fractions); the dispatch turns it into the stage point
    // (twips) once, and the searches below and the events take that. Until
    // a view lays the stage out, the stage is its own view.
    SPOINT viewToStage(SPOINT viewTwips) const;
    // The exact shape hit under the stage point, or null.
    SObject* hitTestPoint(SPOINT point);
    // The node that takes the pointer at the stage point: the exact hit,
    // or a much smaller candidate within the touch radius inside it.
    // Cached for the point and mode until the tree changes.
    SObject* findPointerTarget(SPOINT point, int32_t mode);
    // Forgets the cached target.
    void invalidateHitCache();
    // The stage point in the surface's sub-pixels.
    SPOINT stageToDevice(SPOINT point) const;
    // The node's subtree in the surface's sub-pixels, from the matrices as
    // they are now (no update pass needed).
    SRECT surfaceBoundsOf(const SObject* node) const;

    // ---- Buttons (DisplayListButtons.cpp) ----
    // Transition types of a button's state machine.
    enum ButtonTransition : int32_t {
        kIdleToOver,
        kOverToIdle,
        kOverToDown,
        kDownToOver,
        kDownToOutDown,
        kOutDownToDown,
        kOutDownToIdle,
        kIdleToDownMenu,
        kDownToIdleMenu,
    };
    // Drives the pointer's (tracker A) or, for content of SWF 9 and later,
    // the keys' (tracker B) state machine with the node now under the
    // input (null: none) and whether it is pressed; the first transition
    // made, or -1.
    int32_t trackButton(SObject* node, bool pressed, bool trackerB);
    // Shows the button node's state (1 up, 2 over, 3 down, 4 over while
    // pressed); a button of script content shows its state object as its
    // only child. Nothing when the state is shown already, unless forced.
    void setButtonState(SObject* node, int32_t state, bool force);
    // A key press (a character code, or the number of a special key) for
    // the enabled legacy buttons of the stage: the first whose DefineButton2
    // condition names the key has its actions queued; whether one did.
    bool runButtonKeyPress(int32_t key);

    // ---- Hyperlinks under the pointer (DisplayListLinkHover.cpp) ----
    // Every text field of the stage that has a style sheet shows the link
    // under the stage point in its hover style (active while the button is
    // down); a field the pointer left gets its link's formats back.
    void updateLinkHover(SPOINT stagePoint, bool buttonDown);
    // A node joined or left the stage's tree, or a field on it took a style
    // sheet: the next pointer event looks for the styled fields again.
    void noteStyledFieldsMayHaveChanged();

    // ---- The pointer in text fields (DisplayListFieldPointer.cpp) ----
    // A press on a text field's node gives the field the pointer until the
    // release: it hears the press, the moves and the release (`kind` is a
    // RichEdit pointer kind) at the stage point, `pixels` being the same
    // point in stage pixels. The field's node when the field used the
    // event, else null.
    SObject* routePointerToField(SObject* pressed, SPOINT stagePoint, SPOINT pixels, int32_t kind,
                                 int32_t clickCount, bool shiftDown);
    // Each frame: the field holding the pointer scrolls its drag selection.
    void tickPointerField();

    // ---- Keyboard focus and navigation (DisplayListFocus.cpp) ----
    // Why the focus moves.
    enum FocusReason : int32_t {
        kFocusByMouse = 1,
        kFocusByKey = 2,
        kFocusByRequest = 3,
        kFocusByRestore = 4,
        kFocusByActivation = 5,
    };
    // The object keyboard navigation selected, and its surface bounds when
    // it was selected (every side 0x7FFFFFF: none).
    SObject* tabFocus() const { return m_tabFocus; }
    const SRECT& tabFocusBounds() const { return m_tabFocusBounds; }
    void setTabFocus(SObject* node, const SRECT& bounds);
    // The node holding the keyboard focus; it hears the focus-change events.
    SObject* focusNode() const { return m_focusNode; }
    // Tab (Shift-Tab when `backward`). With `end`, running past the last
    // (first) object reports 1 (-1) there and keeps the focus, else 0;
    // without it the order wraps around.
    void tabToNext(bool backward, int32_t* end);
    // 0 up, 1 down, 2 right, 3 left.
    void moveFocusByArrow(int32_t direction);
    // Enter or space: presses and releases the tab focus and sends it
    // "click" when it is a button or has mouse handlers.
    bool activateTabFocus();
    // Finds the tab focus again by its bounds after an activation.
    void resyncTabFocus();
    // Asks the focus holder's object ("mouseFocusChange" for the mouse,
    // "keyFocusChange" for keys); whether a listener prevented the change.
    bool notifyFocusChange(SObject* next, int32_t reason, int32_t keyCode);
    // Drives the keys' button tracker with the object (null: none) and
    // keeps the focus frame around it.
    void setFocusState(SObject* node, bool pressed, int32_t reason);
    // Makes the node the focus node: "focusOut" to the old one's object,
    // "focusIn" (with `value` as its key code) to the new one's.
    void setStageFocus(SObject* node, int32_t value);
    // The steps of that, for callers that put other notices between them:
    // the focus node alone (the text engines of the old and new node leave
    // and enter the focused state), then each script focus event. Each
    // dispatch answers whether the node had a script object to hear it.
    void recordStageFocus(SObject* node);
    bool dispatchFocusOut(SObject* node, Nerith::ScriptInstance* related);
    bool dispatchFocusIn(SObject* node, Nerith::ScriptInstance* related, int32_t keyCode);
    // kFocusRectOverField while the pointer was inside the focused input
    // field when it took the focus, else 0.
    static constexpr int32_t kFocusRectOverField = 2;
    int32_t focusRectMode() const { return m_focusRectMode; }
    // Kept across a deactivation and before navigation.
    void saveTabFocus();
    void restoreSavedTabFocus();
    SObject* savedTabFocus() const { return m_savedTabFocus; }
    // Whether the node takes part in the tab order.
    static bool isTabEnabled(SObject* node);
    // Whether a press on the node gives it the tab focus: buttons,
    // selectable text fields and nodes with mouse handlers whose
    // "tabEnabled" is true.
    static bool isTabFocusable(SObject* node);
    // An edit-text node that is not read-only.
    static bool isInputText(SObject* node);
    // The edit-text node holding the caret (held weakly), or null.
    SObject* textFocus() const;
    void setTextFocus(SObject* field);
    // A press or release: its focus-change question, then the tab focus
    // moves to the pressed node when it can take it.
    void focusFromPress(SObject* hit, bool pressed);

    // ---- The Stage object ----
    // The script object of the stage (a zarvo.display.Stage), or null.
    Nerith::ScriptInstance* stageObject() const { return m_stageObject; }
    // Links the Stage object and this list both ways.
    void setStageObject(Nerith::ScriptInstance* stage);

    // ---- Event dispatchers of the frame broadcasts ----
    DispatcherList& frameListeners(FrameListeners which) { return m_frameListeners[which]; }
    // Each dispatcher is listed once.
    void addFrameListener(FrameListeners which, PlayerScript::EventDispatcherObject* dispatcher);
    void removeFrameListener(FrameListeners which, PlayerScript::EventDispatcherObject* dispatcher);

    // ---- "render" listeners ----
    // Adds the pair, or counts it once more when it is there and the root
    // movie is of SWF 10 or later.
    void addRenderListener(PlayerScript::EventDispatcherObject* dispatcher, SecurityContext* context);
    // Counts the pair down (SWF 10 and later) and drops it at its last
    // count, or drops it at once for older movies; nothing when absent.
    void removeRenderListener(PlayerScript::EventDispatcherObject* dispatcher, SecurityContext* context);
    // How often the pair is registered (0 when it is not).
    int32_t renderListenerCount(PlayerScript::EventDispatcherObject* dispatcher,
                                SecurityContext* context) const;
    // Removes the registrations whose dispatchers were collected, then
    // appends each one's dispatcher and security context, in order, to the
    // two lists (what the "render" event is sent to).
    void snapshotRenderListeners(TXgc::RCList<PlayerScript::EventDispatcherObject>& dispatchers,
                                 TXgc::GCList<SecurityContext>& contexts);
    // The registrations in order: each one's dispatcher (null once
    // collected) and security context.
    uint32_t renderListenerTotal() const { return m_renderListeners.length(); }
    PlayerScript::EventDispatcherObject* renderListenerAt(uint32_t index) const;
    SecurityContext* renderListenerContextAt(uint32_t index) const;

    // ---- Render invalidation ----
    // The security contexts of the code that called Stage.invalidate since
    // the last render pass.
    void addRenderInvalidation(SecurityContext* context) { m_renderInvalidations.add(context); }
    uint32_t renderInvalidationCount() const { return m_renderInvalidations.length(); }
    SecurityContext* renderInvalidationAt(uint32_t index) const { return m_renderInvalidations.get(index); }
    void clearRenderInvalidations() { m_renderInvalidations.clear(); }

    // ---- Input listener counts ----
    int32_t& touchListenerCount() { return m_touchListenerCount; }
    int32_t& gestureListenerCount() { return m_gestureListenerCount; }

    // What the draw step builds the nodes' edges and fills with; shared
    // with every node's render cache, which may outlive the stage.
    RenderHost& renderHost() { return *sharedRenderHost(); }
    const std::shared_ptr<RenderHost>& sharedRenderHost();

    // The stage matrix.
    const MATRIX& getDisplayMatrix() const { return m_displayMatrix; }
    void setDisplayMatrix(const MATRIX& matrix) { m_displayMatrix = matrix; }
    // Recomputes the stage matrix for the content rectangle (twips), the
    // view rectangle (pixels; empty or zero-sized: the content's own size),
    // the anti-aliasing shift (factor 1 << shift) and the StageCamera mode
    // word; a call that changes nothing invalidates nothing.
    void setCamera(const SRECT& content, const SRECT& view, int32_t antialiasShift, uint32_t mode);
    // Redraws the whole stage after a new stage matrix.
    void stageMatrixChanged();
    // The scale mode and alignment the stage is laid out with (StageCamera
    // mode bits): showAll, centred, until the stage's script says otherwise.
    uint32_t layoutFlags() const { return m_layoutFlags; }
    void setLayoutFlags(uint32_t flags) { m_layoutFlags = flags; }
    StageCamera& camera() { return m_camera; }
    const StageCamera& camera() const { return m_camera; }
    // The quality's rasterizer options, chosen by the layout: bitmaps drawn
    // without smoothing, and minified smoothed bitmaps averaged over their
    // area. The stage's paint passes them to its rasterizer.
    void setRasterizerOptions(bool noBitmapSmoothing, bool bestQualityRaster) {
        m_noBitmapSmoothing = noBitmapSmoothing;
        m_bestQualityRaster = bestQualityRaster;
    }
    bool noBitmapSmoothing() const { return m_noBitmapSmoothing; }
    bool bestQualityRaster() const { return m_bestQualityRaster; }

    // ---- Stage size and zoom (DisplayListStageSize.cpp, DisplayListZoom.cpp) ----
    // The script-visible stage size in pixels; 0 until first laid out.
    int32_t stageWidth() const { return m_stageWidth; }
    int32_t stageHeight() const { return m_stageHeight; }
    // Keeps the stage size: the content's for scaled content of a recent
    // API, else the view's. A new size sends the Stage "resize" event and
    // the legacy "onResize" broadcast, except during the content reset.
    void updateStageSize();
    // The part of the content shown (twips); empty when not zoomed.
    const SRECT& zoomRect() const { return m_zoomRect; }
    // Zooms the visible part by a 16.16 factor about a view point (pixels),
    // or about its centre without one.
    void zoomBy(int32_t factor, const SPOINT* viewPoint);
    // Shows a rectangle of the given size (twips) centred on a content
    // point, never closer than one view pixel per twenty twips.
    void zoomToRect(int32_t width, int32_t height, SPOINT centre);
    // Shows the whole content (noScale becomes showAll).
    void zoomHome();
    // Shows the content at its own size (noScale).
    void zoom100();

    // ---- The platform view ----
    // The view that shows this stage (not owned; it unlinks itself), or null.
    coreplayer::View* view() const { return m_view; }
    void setView(coreplayer::View* view) { m_view = view; }

    // While a cached node's bitmap is drawn, the rasterizer that draws it:
    // the fills of its subtree are prepared for that one. Null otherwise.
    Rasterizer* cacheRasterizer() const { return m_cacheRasterizer; }
    void setCacheRasterizer(Rasterizer* rasterizer) { m_cacheRasterizer = rasterizer; }
    // What the gpu mode's pass paints in software, while the pass runs.
    GpuSoftwarePaint* gpuSoftwarePaint() const { return m_gpuSoftwarePaint; }

    // ---- Frame update (DisplayListRender.cpp) ----
    static constexpr int32_t kMaxPresentRects = 4;
    static constexpr int32_t kMaxContentRegions = 256;
    // Brings every node's geometry up to date and collects what changed on
    // the stage surface's dirty list; then the content regions.
    void calcDirty();
    // Draws the dirty part of the stage into the platform view's canvas,
    // one merged rectangle at a time (in gpu mode all of them in one pass
    // of the render interface), and hands the drawn rectangles to the
    // presentation list. When the view is not ready nothing is drawn
    // and the next render draws the whole stage.
    void render();
    // Draws the rectangles (pixels) of the stage canvas.
    void updateScreen(const SRECT* rects, int32_t count);
    // The gpu mode's frame (DisplayListRenderGpu.cpp): the rectangles
    // (pixels, at most three) of the stage drawn again through the render
    // interface over the last frame; false when no pass could be opened.
    bool updateScreenGpu(GLRenderInterface& ri, const SRECT* rects, int32_t count);
    bool updateScreenGpu(GLRenderInterface& ri, const SRECT& stage) { return updateScreenGpu(ri, &stage, 1); }
    // Recomputes the content regions (DisplayListRegions.cpp).
    void calcContentRegions();
    bool isRendering() const { return m_rendering; }
    // The presentation list: the rectangles (pixels) drawn since the
    // platform last cleared it; a fifth merges the cheapest pair first.
    void addPresentRect(const SRECT& rect);
    int32_t presentRectCount() const { return m_presentCount; }
    const SRECT& presentRect(int32_t index) const { return m_presentRects[index]; }
    void clearPresentRects() { m_presentCount = 0; }
    // Where the stage has content (pixels), for the platform's layers; none
    // (the whole stage) past kMaxContentRegions regions.
    int32_t contentRegionCount() const { return m_contentRegionCount; }
    const SRECT& contentRegion(int32_t index) const { return m_contentRegions[index]; }

    // ---- Focus frame and redraw outlines (DisplayListOverlays.cpp) ----
    // The focus frame's area (stage surface sub-pixels; empty: none) and
    // the node it frames.
    const SRECT& focusRectArea() const { return m_focusRect; }
    SObject* focusRectOwner() const { return m_focusOwner; }
    // Shows the frame around the owner's area, repainting the old and the
    // new area; a null owner or an empty area takes the frame away.
    void setFocusRect(SObject* owner, const SRECT& area);
    // The subtree left this stage: a frame around it or inside it goes.
    void forgetFocusIn(SObject* subtree);
    // Before a frame is drawn: the frame moves with its owner, and goes
    // when the owner is no longer shown on this stage.
    void followFocusOwner();
    // Repaints the frame's area, grown.
    void invalidateFocusRect();
    bool showFocusRect() const { return m_showFocusRect; }
    void setShowFocusRect(bool show) { m_showFocusRect = show; }
    // Adds the yellow frame, three pixels wide inside its area, to the
    // rasterizer of `surface`; its edges and colour go to `edges`, which
    // must hold nothing else (the shape added is all of them). Null
    // when no live owner draws into the surface or the area is empty.
    REdge* drawFocusRect(NodeEdges& edges, Rasterizer& rasterizer, const RasterTarget& surface);
    // The same frame on the stage drawn through the GPU render interface
    // (gpu mode), in the interface's anti-alias units.
    void drawFocusRectGpu(GLRenderInterface& ri);
    // Adds a one-pixel outline along the inside of `rect` (sub-pixels) in
    // the outline colour.
    REdge* drawOutline(NodeEdges& edges, Rasterizer& rasterizer, const SRECT& rect);
    // Outlines every drawn rectangle.
    bool showRedrawRegions() const { return m_showRedrawRegions; }
    void setShowRedrawRegions(bool show) { m_showRedrawRegions = show; }
    // Whether text may draw with the platform's fonts (Shift-JIS static
    // text); without, it draws its outlines.
    bool allowsDeviceFonts() const { return m_allowsDeviceFonts; }
    void setAllowsDeviceFonts(bool allow) { m_allowsDeviceFonts = allow; }
    // Text fields draw nothing: screens compared across renderers that do
    // not all draw text.
    bool hidesTextFields() const { return m_hideTextFields; }
    void setHideTextFields(bool hide) { m_hideTextFields = hide; }
    // The outline colour as 0xAARRGGBB; opaque red at first.
    uint32_t outlineColour() const { return m_outlineColour; }
    void setOutlineColour(uint32_t colour) { m_outlineColour = colour; }

    // ---- Content switches (FSCommand) ----
    // The player's context menu shows its full item list.
    bool showMenu() const { return m_showMenu; }
    void setShowMenu(bool on) { m_showMenu = on; }
    // The stage's scale value: 0 scales the content with the stage, 3 keeps
    // it unscaled.
    int32_t scaleMode() const { return m_scaleMode; }
    void setScaleMode(int32_t mode) { m_scaleMode = mode; }

    // Queues the actions of the sprite's clip action records that handle
    // the event, on the button action queue or on the player's queue named.
    void queueClipEventActions(SObject* node, uint32_t event);
    void queueClipEventActions(SObject* node, uint32_t event, uint32_t queue);

private:
    // Takes a node a rewind placed, and its descendants, off the script
    // side's construction queue.
    void forgetQueuedConstruction(SObject* node);
    // Inside endRewind: nodes queued for construction are removed for good.
    int32_t m_mergeDepth = 0;
    // Removing a replayed node the merge does not keep: no unload wait.
    bool m_rewinding = false;
    DisplayList(CorePlayer* player, SObject* root);
    // The entry of the pair, or -1.
    int32_t findRenderListener(PlayerScript::EventDispatcherObject* dispatcher,
                               SecurityContext* context) const;
    // Movies of SWF 10 and later count repeated registrations.
    bool countsRenderRegistrations() const;

    CorePlayer* m_player;
    TXgc::GCMember<SObject> m_root;
    TXgc::GCMember<ScriptPlayer> m_rootPlayer;
    TXgc::RCMember<Nerith::ScriptInstance> m_stageObject;
    DispatcherList m_frameListeners[kFrameListenerKinds];
    TXgc::GCList<RenderListener> m_renderListeners;
    TXgc::GCList<SecurityContext> m_renderInvalidations;
    // The stage's fields with a style sheet as last looked for, in the
    // order the hover visits them.
    TXgc::GCList<SObject> m_styledFields;
    bool m_styledFieldsKnown = false;
    // The text field's node that took the last press, until its release.
    TXgc::GCMember<SObject> m_pointerField;
    SRECT m_stageRect = SRECT::empty();
    // The pointer's hit cache; the node is held weakly.
    struct HitCache {
        bool valid = false;
        int32_t mode = 0;
        SPOINT point{0, 0};
    } m_hitCache;
    TXgc::GCMember<TXgc::GCWeakRef> m_hitCacheNode;
    // The button trackers: the tracked node is held weakly.
    struct ButtonTracker {
        int32_t state = 1;
        TXgc::GCMember<TXgc::GCWeakRef> object;
    } m_trackers[2];
    // The tab order: its candidates in the order found and whether an
    // explicit (tabIndex) order holds.
    bool collectTabCandidates(TXgc::GCList<SObject>& candidates);
    // The focus-rectangle mode of an input field given the caret.
    void noteFieldUnderPointer(SObject* field);
    // Whether a button tracker holds the node.
    bool isTracked(const SObject* node) const;
    // A live, shown, tracked owner draws into `surface` and the area is
    // not empty.
    bool showsFocusFrameOn(const RasterTarget& surface) const;
    // A button tracker holding `from` (tracker A first) holds `to` instead.
    void repointTracker(SObject* from, SObject* to);
    TXgc::GCMember<SObject> m_tabFocus;
    SRECT m_tabFocusBounds = {0x7FFFFFF, 0x7FFFFFF, 0x7FFFFFF, 0x7FFFFFF};
    TXgc::GCMember<SObject> m_savedTabFocus;
    SRECT m_savedTabFocusBounds = {0x7FFFFFF, 0x7FFFFFF, 0x7FFFFFF, 0x7FFFFFF};
    TXgc::GCMember<SObject> m_focusNode;
    TXgc::GCMember<TXgc::GCWeakRef> m_textFocus;
    int32_t m_focusRectMode = 0;
    // Applies the transition to the node and to the tracker.
    void setTrackerState(SObject* node, int32_t type, bool trackerB);
    void buttonTransition(SObject* node, int32_t type);
    // A legacy button's state change: the records shown only in the old
    // state go, those shown only in the new one are placed.
    void showRecords(SObject* node, int32_t oldState, int32_t newState);
    bool runKeyPressIn(SObject* parent, int32_t key);
    // Queues the list on the player's button action queue for the
    // button's timeline.
    void queueButtonActions(SObject* node, const ButtonActionList& actions);
    int32_t m_backgroundColor = -1;
    int32_t m_backgroundPriority = 0;
    int32_t m_touchListenerCount = 0;
    int32_t m_gestureListenerCount = 0;
    MATRIX m_displayMatrix;
    StageCamera m_camera;
    uint32_t m_layoutFlags = StageCamera::kShowAll;
    bool m_noBitmapSmoothing = false;
    bool m_bestQualityRaster = false;
    int32_t m_stageWidth = 0;
    int32_t m_stageHeight = 0;
    SRECT m_zoomRect = SRECT::empty();
    bool m_showMenu = true;
    int32_t m_scaleMode = 0;
    coreplayer::View* m_view = nullptr;
    Rasterizer* m_cacheRasterizer = nullptr;
    GpuSoftwarePaint* m_gpuSoftwarePaint = nullptr;
    bool m_rendering = false;
    int32_t m_presentCount = 0;
    SRECT m_presentRects[kMaxPresentRects] = {};
    int32_t m_contentRegionCount = 0;
    SRECT m_contentRegions[kMaxContentRegions] = {};
    SRECT m_focusRect = SRECT::empty();
    TXgc::GCMember<SObject> m_focusOwner;
    bool m_showFocusRect = true;
    bool m_showRedrawRegions = false;
    bool m_allowsDeviceFonts = true;
    bool m_hideTextFields = false;
    uint32_t m_outlineColour = 0xFFFF0000u;
    // Finalized with the list, unlike the list itself.
    TXgc::GCMember<RenderHostHolder> m_renderHost;
};
