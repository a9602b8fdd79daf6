// SObject: a node of a stage's display tree. It knows its parent and
// children (a list in ascending depth for timeline children, in script
// order for children script inserted), the character it shows, the
// timeline that drives it, the script object (a zarvo.display.DisplayObject)
// bound to it, its matrix with the scales and angles derived from it, its
// device bounds, the change flags that drive redrawing and the surface whose
// dirty list its screen area goes to. Rarely used properties sit in an
// auxiliary record shared with every other node until one changes.
//
// Files: SObject.cpp (links, flags, invalidation, destruction),
// SObjectMatrix.cpp (the matrix and its derived values),
// SObjectAuxiliary.cpp (the auxiliary record's setters and the mask),
// SObjectBounds.cpp (transforms up the parent chain, bounds down the subtree),
// SObjectRender.cpp (the render pass), SObjectMasks.cpp (clip brackets and
// mask objects).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "display/geometry/Matrix.h"
#include "display/StaticTextPlacedImages.h"
#include "display/TextSelection.h"
#include "display/geometry/Rect.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCMember.h"
#include "render/software/RasterTarget.h"

class DisplayList;
class SCharacter;
class SObjectChildIndex;
class FilterList;
class DrawingCommandBuffer;
class NodeEdges;
class RenderHost;
class ScriptPlayer;
class NodeCacheSurface;
class Transform3DRecord;
struct PerspectiveProjectionRecord;
struct DirtyCacheChain;
class Rasterizer;
class IGPUCompositing;
class RColor;
class RichEdit;
// The drawing scope over the target canvas that device-font text draws in;
// the render pass only hands it down (none is made yet: always null).
class DeviceTextScope;
struct NodeRenderCache;
struct Scale9Transform;
struct TransformRecord;
class ScriptThread;
struct ColorTransform;
struct SObjectAuxiliaryData;
struct TransformRecord;
struct TouchCandidate;
struct TouchSearch;
struct VideoFrameSource;
class VideoCodec;
class BitmapDataUse;

namespace Nerith {
class ScriptInstance;
}

namespace TXgc {
class GC;
template <class T>
class GCList;
}

class GLRenderInterface;
struct BlendModeStack;

class SObject : public TXgc::GCObject {
public:
    // Flag bits.
    static constexpr uint32_t kNeedsRedraw = 0x1;
    static constexpr uint32_t kDescendantChanged = 0x2;
    // Timeline moves at its depth are ignored.
    static constexpr uint32_t kScriptControlled = 0x4;
    // Its device bounds are on screen and must be repainted when it goes.
    static constexpr uint32_t kDrawn = 0x8;
    static constexpr uint32_t kVisible = 0x10;
    static constexpr uint32_t kInitialised = 0x20;
    // Being removed at its depth, or running its init actions.
    static constexpr uint32_t kBusy = 0x40;
    static constexpr uint32_t kFromPlaceRecord = 0x80;
    static constexpr uint32_t kIsMask = 0x200;
    static constexpr uint32_t kEngineInit = 0x400;
    static constexpr uint32_t kChildIndexStale = 0x800;
    static constexpr uint32_t kPlacedVisibility = 0x1000;
    // Waiting in a queue being put in display-list order.
    static constexpr uint32_t kQueuedForOrdering = 0x10000;
    // In no display list.
    static constexpr uint32_t kOrphan = 0x20000;
    static constexpr uint32_t kDepthChangedByScript = 0x40000;
    static constexpr uint32_t kGeneratedName = 0x80000;
    // Legacy script's lockroot: the clip is the root of the paths beneath.
    static constexpr uint32_t kLockRoot = 0x2000;
    static constexpr uint32_t kScriptPropertyWrite = 0x100000;
    static constexpr uint32_t kOwnsCharacter = 0x200000;
    static constexpr uint32_t kLoadedMovieRoot = 0x400000;
    // Made by script (`new Sprite()`).
    static constexpr uint32_t kScriptCreated = 0x800000;
    // The cached edges were built for a hit test: rebuilt before painting.
    static constexpr uint32_t kEdgesForHitTest = 0x1000000;
    // Left out of its parent's child list as script sees it (the sprite a
    // StageText shows through on the stage).
    static constexpr uint32_t kHiddenFromChildList = 0x2000000;
    // Shows a text line's glyphs (its script object is the TextLine).
    static constexpr uint32_t kTextLine = 0x4000000;
    static constexpr uint32_t kRemoving = 0x10000000;
    // Waiting for its script object; kept when removed meanwhile.
    static constexpr uint32_t kQueuedForConstruction = 0x40000000;
    // The timeline owner's content runs script version 3.
    static constexpr uint32_t kScriptVersion3 = 0x80000000;

    // The depth of nodes script inserted or removed.
    static constexpr int32_t kScriptDepth = -61440;
    // The version of a node that no timeline owns.
    static constexpr int kUnownedSwfVersion = 23;

    static SObject* create(TXgc::GC* gc);
    ~SObject() override;

    // ---- The tree ----
    SObject* parent() const { return m_parent; }
    SObject* firstChild() const { return m_firstChild; }
    SObject* nextSibling() const { return m_nextSibling; }
    // Links the node in front of this node's children.
    void addChild(SObject* child);
    // Links the node after `previous` (null: in front) among this node's
    // children; the caller keeps the child index.
    void linkChildAfter(SObject* previous, SObject* child);
    // Unlinks the node from its parent's children; false when the parent
    // does not list it (the node is left alone).
    bool removeFromParent();
    // Empties the child list without unlinking the children, which keep
    // this node as their parent: the caller holds their chain (a timeline's
    // rewind merges them back).
    SObject* detachChildList();
    // The child the timeline placed last while every child before it lies
    // below its depth and in depth order: the next placement above it
    // searches on from there, so a frame placing many nodes in rising depth
    // stays linear. A link into the list or a depth change of a child
    // forgets it, as does its own removal.
    SObject* placementHint() const { return m_placementHint; }
    void setPlacementHint(SObject* child) { m_placementHint = child; }
    // Detaches every child and releases its subtree the same way: each
    // released node's area is repainted and the display list forgets it.
    // A sprite whose unload handlers were queued stays linked, and so does
    // every sprite after it; an edit-text node stays when something below it
    // does. Answers whether anything stayed.
    bool removeAllChildren();
    // The child before `child`, or null when it is first or absent.
    SObject* childBefore(const SObject* child) const;
    // Whether `ancestor` is this node or one of its parents.
    bool isDescendantOf(const SObject* ancestor) const;

    // The number of children that script sees, kept by every link and
    // unlink once known; 0 while the child index is stale and the count
    // unknown, until rebuildChildIndex recounts.
    int32_t childCount() const { return m_childCount; }
    void setChildCount(int32_t count) { m_childCount = count; }
    // Lists the children in order and counts them, leaving out those marked
    // kHiddenFromChildList; the index is valid.
    void rebuildChildIndex();
    // The index is stale and the count 0, so that the next script query
    // lists the children anew.
    void invalidateChildIndex();
    // The child at `index` (null past the end): from the index while it is
    // valid (never for index 0, the first child), else by walking.
    SObject* childAt(int32_t index) const;
    // The valid index's length, or -1 while there is none or it is stale.
    int32_t indexedChildCount() const;
    // Appends a child linked last to a valid index.
    void appendToChildIndex(SObject* child);

    int32_t depth() const { return m_depth; }
    void setDepth(int32_t depth);

    SCharacter* character() const { return m_character; }
    // The character kind follows (-1 without a character).
    void setCharacter(SCharacter* character);
    int32_t characterKind() const { return m_characterKind; }
    // The timeline that placed the node or that the node displays.
    ScriptThread* thread() const { return m_thread; }
    // Copies the owner content's script-version-3 mark into the flags.
    void setThread(ScriptThread* thread);
    // The owner content's SWF version: kUnownedSwfVersion without an
    // owner, 0 when the owner has no content.
    int swfVersion() const;

    // The script object bound to the node, or null
    // (PlayerScript::DisplayObject::bindSObject links both ways).
    Nerith::ScriptInstance* scriptObject() const { return m_scriptObject; }
    void setScriptObject(Nerith::ScriptInstance* object) { m_scriptObject = object; }
    // The stage the node belongs to: the one whose root node is its
    // topmost ancestor; null for a node on no stage.
    DisplayList* getDisplayList() const;
    // Set on a stage's root node by its display list.
    void setDisplayList(DisplayList* list) { m_displayList = list; }

    // ---- Placement ----
    // Maps the node's coordinates (twips) to its parent's; the identity at
    // first.
    const MATRIX& matrix() const { return m_matrix; }
    // Stores the matrix; from SWF 9 on it takes float form and the scales
    // and angles are derived from it.
    void setMatrix(const MATRIX& matrix);
    // Moves the node without touching its cached scales and angles.
    void setTranslation(int32_t tx, int32_t ty) {
        m_matrix.tx = tx;
        m_matrix.ty = ty;
    }
    // Percent, 100 at placement; a mirrored matrix has a negative y scale.
    double xScale() const { return m_xScale; }
    double yScale() const { return m_yScale; }
    // Degrees, and the fixed-point angles of rotation and skew.
    double rotation() const { return m_rotation; }
    int32_t fixedRotation() const { return m_fixedRotation; }
    int32_t fixedSkew() const { return m_fixedSkew; }
    // Back to the placement values: no rotation, scales 100.
    void resetDerivedTransform();
    // Script's transform properties on the cached values, the matrix rebuilt
    // from them: x scale (2) or y scale (3) in percent, width (8) or height
    // (9) in pixels of the parent's space, rotation (10) in degrees. The
    // translation and the skew between the axes are kept.
    void setTransformProperty(int32_t index, double value);
    // The node's matrix followed by every ancestor's: its coordinates to
    // the stage's.
    void getGlobalMatrix(MATRIX& out) const;
    // A point of the node to the stage, in twips.
    SPOINT localToGlobal(SPOINT local) const;
    // A stage point to the node's coordinates in single precision; a node
    // that maps everything onto a line leaves the point as it is.
    void globalToLocal(float& x, float& y) const;
    // Device bounds from the last update pass; empty at first.
    const SRECT& bounds() const { return m_bounds; }
    void setBounds(const SRECT& bounds) { m_bounds = bounds; }

    // ---- Transforms up the chain, bounds down the subtree ----
    // The transform of every ancestor (not the node) down from the stage's
    // sub-pixels; false for a node whose chain reaches no stage root.
    // `undoDisplayScale` takes out how much the platform scales the stage.
    bool parentTransform(TransformRecord& out, bool undoDisplayScale) const;
    // The node's matrix followed by every ancestor's and the stage's, in
    // twips; the node's own matrix when it is on no stage.
    void concatenatedMatrix(MATRIX& out) const;
    // The colour transform of the node combined with every ancestor's.
    void concatenatedColorTransform(ColorTransform& out) const;
    // The node's drawn extent on the stage in whole pixels; (0, 0, 0, 0)
    // for a node that draws nothing.
    void pixelBounds(SRECT& out) const;
    // The subtree's bounds in the parent's coordinates, or the stage's with
    // `onStage`; `withoutStrokes` leaves stroke widths out (getRect).
    void getBounds(SRECT& out, bool onStage, bool withoutStrokes) const;
    // How a subtree's bounds take its 3D nodes.
    enum class Bounds3D : uint8_t {
        // Every node through its 2D matrix (a 3D node's is the identity).
        kAsPlaced,
        // The node's 3D children left out: what a 3D node's flat bitmap holds.
        kWithout3DChildren,
        // 3D nodes below through their 3D matrices seen straight on (depth
        // and perspective left out): a 3D node measured in its own space.
        kStraightOn,
        // 3D nodes, the node itself included, where their projection shows
        // on the stage: what the subtree covers there.
        kProjected,
    };
    // The subtree's bounds through `matrix` (node space to the target).
    void subtreeBounds(const MATRIX& matrix, SRECT& out, bool withoutStrokes,
                       Bounds3D mode = Bounds3D::kAsPlaced) const;
    // The node's own content, without children, in its own coordinates.
    void localBounds(bool withStrokes, SRECT& out) const;
    // The script drawing's bounds united into out; stroke bounds that miter
    // joins left stale are measured first.
    void drawingBounds(bool withStrokes, SRECT& out) const;
    // How much of the target the node's own character covers through
    // `matrix` (SObjectCalcBounds.cpp): the outer bounds before SWF 8,
    // calcStrokeBounds from SWF 8 on; a text field one pixel wider on every
    // side, static text with its selection's highlights.
    void calcBounds(const MATRIX& matrix, SRECT& out);
    // The edge bounds mapped and grown by what the strokes reach under the
    // matrix (strokeBounds), as the node's strokes scale.
    void calcStrokeBounds(const MATRIX& matrix, SRECT& out);

    // ---- Change flags and invalidation ----
    uint32_t flags() const { return m_flags; }
    bool hasFlag(uint32_t flag) const { return (m_flags & flag) != 0; }
    void setFlag(uint32_t flag, bool on) { m_flags = on ? m_flags | flag : m_flags & ~flag; }
    // Adds the change bits, tells the render surface to redraw and marks
    // every ancestor; the new flags.
    uint32_t setDirty(uint32_t bits);
    // Marks the ancestors (not the node) as having a changed descendant,
    // stopping at the first one already marked.
    void invalidateAncestors();
    // Adds the screen area of the node and of every drawn descendant to
    // its render surface's dirty list.
    void invalidateArea();
    // For a clip layer: the areas of the siblings its bracket covers, which
    // show more or less of themselves when the layer comes or goes.
    void invalidateClippedSiblings();
    // The surface the node draws into (counted), or null.
    RasterTarget* renderSurface() const { return m_renderSurface.get(); }
    void setRenderSurface(RasterTarget* surface) { m_renderSurface.reset(surface); }

    // ---- Render geometry (SObjectDraw.cpp) ----
    // Builds the character's edges and fills into the render cache, with
    // the state's matrix and colour transform, unless they are cached; it
    // paints nothing and visits no children. forHitTest wants geometry for a
    // point test only; asMask wants a clip outline.
    void draw(const TransformRecord& state, const Scale9Transform* scale9, bool forHitTest, bool asMask);
    // The script drawing replayed into the edges and fills (SObjectDrawGraphics.cpp).
    void drawGraphics(NodeEdges& edges, const TransformRecord& state, const Scale9Transform* scale9,
                      bool forHitTest) const;
    // The drawing built in its own twips, its outline's extent stored as
    // its exact stroke bounds (SObjectDrawGraphics.cpp).
    void measureDrawingBounds() const;
    // The render host the node's geometry is built on: its stage's, else
    // the player's main one; null without either.
    std::shared_ptr<RenderHost> geometryHost() const;
    // The cached edges and fills, or null.
    NodeRenderCache* renderCache() const { return m_renderCache; }
    // The render cache, made on first use with the render host of the
    // node's stage (else the player's main stage); null without either.
    NodeRenderCache* ensureRenderCache();
    // Drops the cached edges and fills; the next draw builds them again.
    void freeRenderCache();
    // Drops the cached edges and fills of the node and of every node below
    // it, and with `releaseBitmaps` their cache surfaces' bitmaps too: a
    // subtree taken off the display list lets go of them at once rather
    // than when the collector finalizes it; a later draw makes them again.
    void freeRenderCacheTree(bool releaseBitmaps);
    // The rasterizer of the render surface's canvas, or null.
    Rasterizer* getRenderTarget() const;

    // ---- Frame passes (SObjectDirty.cpp, SObjectRender.cpp) ----
    // The dirty pass: a node that changed (or under one that did) drops its
    // cached geometry, takes new device bounds through the parent's matrix
    // and grid and puts its old and new areas on its surface's dirty list;
    // the pass enters only changed subtrees and clears their change flags.
    // An invisible node adds only its old area, its subtree none, unless it
    // lies in a mask (underMask: an ancestor is one), whose outline decides
    // where what it masks shows.
    // scrollClip: the device bounds of the innermost scroll rectangle
    // above, which cuts every device bounds below it (not under a mask).
    void updateDirty(const MATRIX& parentMatrix, const Scale9Transform* scale9, bool parentChanged,
                     bool parentVisible, const DirtyCacheChain* caches = nullptr, bool underMask = false,
                     const SRECT* scrollClip = nullptr);
    // How the render pass walks: drawing into the rasterizer, or only
    // visiting the nodes to prepare their vector geometry for a GPU render
    // interface (nothing is drawn, no mask is opened).
    enum RenderMode : uint8_t { kRenderDraw = 0, kRenderPrepareGeometry = 1 };
    // The render pass of one visible child that is no mask, and its
    // subtree: its script mask (which replaces the clip colour for it), its
    // transform and blend group under the parent's, then update. `clip` is
    // the clip colour of the innermost open clip layer (null: none). A shape
    // under a grid parent also draws when the grid's bounds
    // (parentGridBounds) meet the dirty area.
    void renderChild(Rasterizer& rasterizer, const TransformRecord& parent, RColor* clip,
                     DeviceTextScope* textScope, const Scale9Transform* scale9, const SRECT* parentGridBounds,
                     RenderMode mode = kRenderDraw);
    // Draws the node into the rasterizer, clipped by `clip`, when it meets
    // the dirty area (a wholly transparent node adds nothing but counts as
    // drawn), then its children: a child with a clip depth opens a clip
    // bracket over the siblings it masks.
    void update(Rasterizer& rasterizer, const TransformRecord& state, RColor* clip, DeviceTextScope* textScope,
                const Scale9Transform* scale9, const SRECT* parentGridBounds, RenderMode mode = kRenderDraw);

    // ---- The GPU render pass (SObjectRenderGpu.cpp) ----
    // The render pass of one visible child that is no mask through the GPU
    // render interface: its transform under the parent's, its shape's
    // cached GPU geometry, then its children, clip brackets as stencil
    // masks.
    // A node with a blend mode of its own adds a level to the blend stack
    // its subtree draws with; a node with a scale-9 grid lays its shapes
    // out by it (`scale9`: the grid a shape inherits from above).
    void renderChildGpu(GLRenderInterface& ri, const TransformRecord& parent, const BlendModeStack& blends,
                        const Scale9Transform* scale9 = nullptr);
    SObject* renderClipBracketGpu(GLRenderInterface& ri, const TransformRecord& parent,
                                  const BlendModeStack& blends);
    // The node's shape, morph shape or drawing through the interface (null
    // blends: the draw's default mode), under `scale9` when not null.
    void drawGpu(GLRenderInterface& ri, const TransformRecord& state, const BlendModeStack* blends,
                 const Scale9Transform* scale9 = nullptr);
    // The node's own drawing and its children at the placed state, moved
    // and clipped by the scroll rectangle when there is one.
    void renderContentGpu(GLRenderInterface& ri, const TransformRecord& placed, const BlendModeStack& blends,
                          const Scale9Transform* scale9 = nullptr);
    // The transform a script mask of this node is drawn under: its parent's
    // on the stage, else the display matrix; moved as the pass moves this
    // node, whose matrix as drawn is `drawn` (inside a cached surface the
    // pass draws in the surface's pixels).
    void maskBaseTransform(SObject& mask, const MATRIX& drawn, TransformRecord& base) const;
    // Multiplies the current target (a surface of this node over the
    // pixels) by the alpha of the mask's subtree drawn at its place, and
    // clears what the mask does not cover.
    void applyBitmapMaskGpu(GLRenderInterface& ri, SObject& mask, const MATRIX& drawn, const SRECT& surfacePixels);
    // A node cached as a bitmap or filtered, or a blend group (a blend
    // mode other than normal) (SObjectRenderGpuSurface.cpp): its subtree
    // drawn into a surface target of its pixel bounds, then composited
    // through its filters' GPU passes (or as a texture quad) with its
    // colour transform and its blend mode (a plain cached node: the blend
    // stack). A bitmap mask (a cached mask of the cached node) multiplies
    // the surface by the alpha of its own. False when the node is to be
    // drawn directly instead.
    bool renderSurfaceGpu(GLRenderInterface& ri, const TransformRecord& placed, const BlendModeStack& blends,
                          SObject* bitmapMask);
    // A 3D node (SObjectRenderGpu3D.cpp): its subtree but for its 3D
    // children drawn flat into a surface target, that surface drawn as the
    // polygon the node projects to, mapped in perspective, with its colour
    // transform and blend stack; then its 3D children, each projected.
    void render3DGpu(GLRenderInterface& ri, const TransformRecord& placed, const BlendModeStack& blends);

    // ---- Masks (SObjectMasks.cpp) ----
    // The clip bracket this node (a child with a clip depth) opens: the node
    // becomes a clip layer nested in parentClip, and the siblings after it
    // up to its clip depth draw clipped by it (nested brackets inside by
    // both). Answers the first sibling after the bracket (null at the end).
    // A mask that yields no clip layer masks nothing: the answer is then
    // its next sibling, and the covered siblings draw unclipped.
    SObject* renderClipBracket(Rasterizer& rasterizer, const TransformRecord& parent, RColor* parentClip,
                               DeviceTextScope* textScope, RenderMode mode);
    // Draws the subtree of `mask` as a clip layer nested in `clip` and makes
    // the new layer's colour the caller's clip colour. The mask's transform
    // is `transform`, or its parent chain's to the stage when null; then,
    // with `drawnParent` (the matrix this node's parent is drawn with), it
    // is moved from the stage into the bitmap of a caching ancestor that
    // this node is being drawn into.
    void renderMaskObject(Rasterizer& rasterizer, SObject* mask, RColor*& clip,
                          const TransformRecord* transform, const MATRIX* drawnParent = nullptr);
    // Adds the outline of the node and its descendants, under the parent
    // transform, each shape as the edges of a new member of the clip colour
    // (which unites them).
    void addMaskOutline(Rasterizer& rasterizer, const TransformRecord& parent, RColor* clip);
    // The device bounds of the node and its descendants under the parent
    // matrix, for a mask area; false when they cannot be measured (a node
    // drawn from pixels of its own anywhere in the subtree). A node under a
    // scroll rectangle is measured by the rectangle.
    bool maskBounds(const MATRIX& parentMatrix, SRECT& out) const;
    // The clip colour the node bounded the last time it was drawn as a mask
    // (a script mask, or a clip layer of the timeline): what ClipRect finds
    // the owner of a clip colour of the pass by. Only compared, never
    // followed: it is valid during the pass that drew the mask.
    const RColor* maskClipColour() const { return m_maskClipColour; }

    // ---- GPU backing (SObjectBacking.cpp) ----
    // Whether the backing can composite the node and its subtree itself,
    // under the parent's colour transform; every node asked keeps the
    // answer in its auxiliary flag kComposableByBacking. opensGroup becomes
    // whether the node opens a blend group. Masks, clip layers and the
    // blend modes the backing cannot do (subtract, invert, alpha, erase,
    // shader) are painted in software.
    bool markBackingComposable(bool& opensGroup, IGPUCompositing& backing, const ColorTransform& parentColour);

    // ---- Edit text (EditTextDraw.cpp) ----
    // The text field of an edit-text node, made from its definition on
    // first use by the text engine.
    RichEdit* editText() const { return m_editText; }
    void setEditText(RichEdit* field) { m_editText = field; }
    // Builds the field's drawing and adds its background and border, then
    // its glyphs, to the rasterizer, inside the clip colour (none: null)
    // and with the state's blend levels. The render pass draws fields this
    // way, device-font fields included: their glyph images are clipped,
    // transformed and blended as any shape.
    void renderEditText(Rasterizer& rasterizer, const TransformRecord& state, RColor* clip = nullptr);

    // ---- Video nodes in the render pass (bitmapdraw/VideoRender.cpp) ----
    // kVideoHidden: the node is wholly transparent and shows nothing.
    // kVideoShown: a stream decoded onto a hardware layer has the layer
    // placed over the node's rectangle (cut by a rectangular clip) and a
    // transparent hole made for it in the canvas; a frame on the GPU is
    // drawn by the canvas's GPU backing. 1 when the node needs no further
    // drawing, 0 when the caller adds the node's own shape (its pixels).
    enum VideoRenderMode : uint8_t { kVideoHidden = 0, kVideoShown = 1 };
    int renderVideo(Rasterizer& rasterizer, const TransformRecord& state, RColor* clip, VideoRenderMode mode);
    // The hole a layer under the canvas shows through: the frame bounds
    // under the node's transform as a clearing fill, made anew each time.
    void buildVideoHoleQuad(Rasterizer& rasterizer, const TransformRecord& state, RColor* clip,
                            const SRECT& frameBounds);

    // ---- Static text selection ----
    // The glyphs a text snapshot selected, or null.
    const TextSelection* textSelection() const { return m_textSelection.get(); }
    TextSelection& ensureTextSelection();
    // The glyph images the text placed when last drawn, or null.
    StaticTextPlacedImages* placedImages() { return m_placedImages.get(); }
    StaticTextPlacedImages& ensurePlacedImages();

    // ---- A bitmap character shown by the node itself ----
    // A node made of a bitmap character (not of a bitmap shape, whose
    // record holds the use) owns the use of the pixel record lent for it;
    // null until one is asked for (shownBitmapRecord). Setting releases the
    // old use.
    BitmapDataUse* ownBitmapUse() const { return m_ownBitmapUse.get(); }
    void setOwnBitmapUse(std::unique_ptr<BitmapDataUse> use);

    // ---- Auxiliary record ----
    // The node's own record, else the shared defaults.
    const SObjectAuxiliaryData& aux() const;
    bool hasOwnAuxiliaryData() const { return m_aux.get() != nullptr; }
    // Sets or clears bits of the auxiliary flag word (optionBits).
    void setOptionBits(int32_t bits, bool on);
    // Each setter stores only a real change; the first one gives the node
    // its own record.
    void setBlendMode(uint8_t mode);
    void setColorTransform(const ColorTransform& transform);
    void setScale9Grid(const SRECT& grid);
    void setClipDepth(uint16_t depth);
    void setRatio(uint16_t ratio);
    // A video node's pixels and decoder, and its last decoded frame.
    void setVideoSource(VideoFrameSource* source);
    // An embedded video's codec becomes the node's pixel source; the node
    // holds a reference until it is destroyed.
    void adoptVideoCodec(VideoCodec* codec);
    VideoCodec* videoCodec() const { return m_videoCodec; }
    // Drops the node's reference (its source record is left to the caller).
    void releaseVideoCodec();
    void setLastVideoFrame(uint16_t frame);
    void setTabIndex(int32_t index);
    void clearTabIndex() { setTabIndex(-1); }
    // -1 unset (follows the stage), 0 off, 1 on.
    void setFocusRect(int32_t state);
    int32_t focusRect() const;
    // The mask partner: this node's mask, or for a mask the node it masks.
    SObject* maskPartner() const;
    // Makes `mask` (null: none) this node's mask, unlinking both nodes'
    // old partners; false for the node itself.
    bool setMask(SObject* mask);

    // ---- Script drawing (SObjectGraphics.cpp) ----
    // What the node's Graphics recorded, or null before its first drawing
    // call.
    DrawingCommandBuffer* graphics() const { return m_graphics; }
    // The drawing, made empty on first use.
    DrawingCommandBuffer& ensureGraphics();
    // Replaces the drawing (null removes it); the node takes the new one
    // and is marked changed.
    void setGraphics(DrawingCommandBuffer* graphics);

    // ---- Filters: drawn through the node's cache surface ----
    // The node's filter list, or null for none.
    FilterList* filters() const { return m_filters; }
    // The list, made empty on first use with the cache surface that draws
    // it.
    FilterList& ensureFilters();
    // Replaces the filters by copies of `list`'s (null: none); the bitmap
    // is redrawn and the node marked changed.
    void setFilters(const FilterList* list);

    // ---- Scroll rectangle (SObjectScrollRect.cpp) ----
    // The scroll rectangle in twips ({x, x + width, y, y + height}), or
    // null: the node shows that part of its content at its own origin,
    // clipped to the rectangle's size.
    const SRECT* scrollRect() const;
    // Null removes it; marks the node changed.
    void setScrollRect(const SRECT* rect);
    // The matrix the node's own drawing and its children are placed by:
    // its matrix after the scroll offset.
    MATRIX contentMatrix() const;
    // The scroll clip's device bounds under the node's placed matrix.
    void scrollClipBounds(const MATRIX& placed, SRECT& out) const;
    // Whether a device point lies inside the scroll clip under the node's
    // placed matrix.
    bool insideScrollClip(const MATRIX& placed, SPOINT point) const;
    // Opens the scroll clip as a clip layer of the rasterizer inside
    // `clip`, answering the new clip colour.
    RColor* openScrollClip(Rasterizer& rasterizer, const MATRIX& placed, RColor* clip);

    // ---- Bitmap caching and opaque background (NodeCacheSurface.cpp) ----
    // The node's cache surface (its cache options and cached pixels), or
    // null; made on first use.
    NodeCacheSurface* cacheSurface() const { return m_cacheSurface; }
    NodeCacheSurface& ensureCacheSurface();
    // The bitmaps of the node and its caching ancestors are drawn whole
    // next time (a node left the subtree).
    void markEnclosingCachesStale();
    // The matrix a cached bitmap is drawn with instead of the node's own
    // transform, or null; setting it (null clears) marks the node changed.
    const MATRIX* cacheAsBitmapMatrix() const;
    void setCacheAsBitmapMatrix(const MATRIX* matrix);

    // ---- 3D (SObject3D.cpp) ----
    // The node is 3D while its cache surface carries a 3D record.
    Transform3DRecord* transform3D() const;
    // Makes the node 3D: its 2D matrix moves into a new 3D record (depth
    // 1) and becomes identity; the 2D nodes between it and a 3D ancestor
    // become 3D too (update3DSurfaces). The record, made or found.
    Transform3DRecord& ensure3DSurface();
    // Keeps the line between 3D nodes unbroken, so that a 3D node goes
    // through all its 3D ancestors' transforms: in the subtree, every 2D
    // node with a 3D ancestor (`ancestor` or one inside) and a 3D
    // descendant becomes 3D, and when the node is 3D so do its 2D
    // ancestors below `ancestor`. Answers whether the subtree holds a 3D
    // node.
    bool update3DSurfaces(SObject* ancestor);
    // Back to 2D: the attached Matrix3D keeps a snapshot and the record
    // goes; the 2D matrix stays as it is.
    void leave3D();
    // The nearest ancestor that is 3D, or null.
    SObject* find3DAncestor() const;
    // The Matrix3D attached as the node's live 3D transform, or null;
    // attaching another detaches the previous one.
    Nerith::ScriptInstance* matrix3D() const { return m_matrix3D.value(); }
    void setMatrix3D(Nerith::ScriptInstance* matrix);
    // The node's own camera, or null; replacing deletes the old one.
    PerspectiveProjectionRecord* perspectiveProjection() const { return m_perspective; }
    void setPerspectiveProjection(PerspectiveProjectionRecord* projection);
    // A root's default camera: 55° over the stage it is shown on (else its
    // movie's).
    PerspectiveProjectionRecord& createPerspectiveProjection();
    // The camera the node is seen by: its own, its nearest ancestor's, or
    // its root's (made when missing).
    PerspectiveProjectionRecord& findPerspectiveProjection();
    // Cache option 0x02, marking the node changed when it changes.
    bool getCacheAsBitmap() const;
    void setCacheAsBitmap(bool on);
    // 0xRRGGBB, or -1 to draw none; marks the node changed.
    void setOpaqueBackground(int32_t rgb);

    // The clip events the node's clip actions handle (PlaceInfo).
    uint32_t clipEvents() const { return m_clipEvents; }
    void setClipEvents(uint32_t events) { m_clipEvents = events; }
    // Where the clip action records lie in the placing timeline's content
    // data (from .. end; empty: none).
    int32_t clipActionsStart() const { return m_clipActionsStart; }
    int32_t clipActionsEnd() const { return m_clipActionsEnd; }
    void setClipActions(int32_t start, int32_t end) {
        m_clipActionsStart = start;
        m_clipActionsEnd = end;
    }

    // ---- Pointer ----
    // Whether hit tests may find the node; a dragged node is left out of
    // the search for its drop target.
    bool isHitTestable() const { return m_hitTestable; }
    void setHitTestable(bool on) { m_hitTestable = on; }
    // A menu button: it is clicked by a release over it even when the
    // press began elsewhere. A button character's flag, unless set here.
    bool getTrackAsMenu() const;
    // A legacy movie clip handling button-style clip events (press,
    // release, roll-over and the rest); a node with a script object has
    // its class's handlers, not clip events.
    bool hasMouseHandlers() const;
    void setTrackAsMenu(bool on) { setLegacyFlag(kTrackAsMenu, on); }
    // The button properties script sets by name (useHandCursor, enabled,
    // trackAsMenu, tabEnabled, tabChildren); one never set reads the
    // caller's default.
    enum LegacyFlag : uint8_t { kUseHandCursor, kEnabled, kTrackAsMenu, kTabEnabled, kTabChildren, kLegacyFlags };
    bool legacyFlag(LegacyFlag which, bool fallback) const {
        return m_legacyFlags[which] < 0 ? fallback : m_legacyFlags[which] != 0;
    }
    void setLegacyFlag(LegacyFlag which, bool on) { m_legacyFlags[which] = on ? 1 : 0; }

    // ---- Hit tests (SObjectHitTest.cpp) ----
    // Points are sub-pixels of the stage surface; `parent` maps the parent's
    // coordinates there. With a touch search, every node tested also offers
    // its outline point nearest the point.
    // Sets `target` to the node of this subtree that takes the pointer.
    void findMouseTarget(SObject*& target, const MATRIX& parent, SPOINT point, TouchSearch* search);
    // Tests the node and its descendants (an invisible one only when
    // forced); every hit sets `hit`. Whether anything was hit.
    bool hitTestSubtree(SObject*& hit, const MATRIX& parent, SPOINT point, TouchSearch* search, bool force);
    // Whether the point hits the node's own content under `transform`.
    bool hitTestNode(const MATRIX& transform, SPOINT point, TouchCandidate* candidate);
    // Appends every visible node of the subtree whose own content the
    // point hits, in drawing order.
    void collectHits(const MATRIX& parent, SPOINT point, TXgc::GCList<SObject>& out);
    // Whether the point lies inside this mask layer and its children.
    bool hitTestMask(const MATRIX& parent, SPOINT point);
    // The parent is a button, by character or by script class.
    bool isInsideButton() const;
    // A legacy button's hit area: whether the point hits one of the
    // records of its hit-test state, each tested where the button puts it.
    bool hitTestButtonRecords(const MATRIX& transform, SPOINT point, TouchCandidate* candidate);
    // The button state shown (1 up, 2 over, 3 down, 4 over while pressed;
    // 0 before the first).
    int32_t buttonState() const { return m_buttonState; }
    void setButtonStateBits(int32_t state) { m_buttonState = uint8_t(state); }

    // ---- The script side's queues ----
    // A content's root: the walk that orders queued nodes starts no higher.
    bool isOrderingRoot() const { return m_orderingRoot; }
    void setOrderingRoot(bool on) { m_orderingRoot = on; }
    // The node's script object has constructed its timeline children:
    // children placed from now on are queued on their own.
    bool childrenConstructed() const { return m_childrenConstructed; }
    void setChildrenConstructed(bool on) { m_childrenConstructed = on; }
    // The instance name ("root1" for the first script content's root);
    // empty for none.
    std::string_view name() const { return m_name.get() != nullptr ? m_name.get() : ""; }
    // Copies the text (null: none).
    void setName(const char* name);

    // Releases what the node links to (mask partner, character, timeline,
    // script object, surface, children's parent links) while the objects on
    // the other ends still live; the collector frees the node once nothing
    // reaches it.
    void destroy();

private:
    SObject();
    SObjectAuxiliaryData& ownAuxiliaryData();
    // Clears the mask link of this node and of its partner.
    void unlinkMaskPartner();
    // The timelines of the sprites of the subtree (this node's included)
    // leave the player and their nodes.
    void stopSubtreeTimelines();
    // Tells the node's stage, if any, that nodes joined or left its tree.
    void noteStageChildrenChanged() const;

    int32_t m_characterKind = -1;
    TXgc::GCMember<SObject> m_parent;
    TXgc::GCMember<SObject> m_nextSibling;
    TXgc::GCMember<SObject> m_firstChild;
    TXgc::GCMember<SCharacter> m_character;
    int32_t m_depth = 0;
    uint32_t m_flags = 0;
    TXgc::GCMember<SObjectChildIndex> m_childIndex;
    TXgc::GCMember<SObject> m_placementHint;
    int32_t m_childCount = 0;
    MATRIX m_matrix;
    double m_rotation = 0;
    int32_t m_fixedRotation = 0;
    int32_t m_fixedSkew = 0;
    double m_xScale = 100.0;
    double m_yScale = 100.0;
    SRECT m_bounds;
    TXgc::GCMember<ScriptThread> m_thread;
    TXgc::GCMember<SObjectAuxiliaryData> m_aux;
    SurfaceRef<RasterTarget> m_renderSurface;
    TXgc::RCMember<Nerith::ScriptInstance> m_scriptObject;
    TXgc::GCMember<DisplayList> m_displayList;
    bool m_orderingRoot = false;
    bool m_childrenConstructed = false;
    TXgc::GCMember<char> m_name;
    uint32_t m_clipEvents = 0;
    int32_t m_clipActionsStart = 0;
    int32_t m_clipActionsEnd = 0;
    bool m_hitTestable = true;
    int8_t m_legacyFlags[kLegacyFlags] = {-1, -1, -1, -1, -1};
    uint8_t m_buttonState = 0;
    NodeRenderCache* m_renderCache = nullptr;  // owned
    const RColor* m_maskClipColour = nullptr;
    std::unique_ptr<TextSelection> m_textSelection;
    std::unique_ptr<StaticTextPlacedImages> m_placedImages;
    std::unique_ptr<BitmapDataUse> m_ownBitmapUse;
    VideoCodec* m_videoCodec = nullptr;
    FilterList* m_filters = nullptr;           // owned
    DrawingCommandBuffer* m_graphics = nullptr;  // owned
    NodeCacheSurface* m_cacheSurface = nullptr;  // owned
    PerspectiveProjectionRecord* m_perspective = nullptr;  // owned
    TXgc::RCMember<Nerith::ScriptInstance> m_matrix3D;
    TXgc::GCMember<RichEdit> m_editText;

    // Builds an edit-text node's glyphs (EditTextDraw.cpp).
    void drawEditText(const TransformRecord& state);
    // Builds a shape's or morph shape's records into the edges (SObjectDraw.cpp).
    void drawCharacterRecords(ScriptPlayer& movie, const TransformRecord& state, const Scale9Transform* scale9,
                              bool forHitTest, NodeEdges& edges);
};
