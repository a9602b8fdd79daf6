// libFuzzer target: bytes loaded into a legacy (AS1/AS2) clip, as loadMovie
// or a legacy field's inline image loads a file. They are sniffed; an image
// (JPEG, PNG, GIF, JPEG XR) is wrapped as a SWF whose frame places a
// rectangle filled with its bitmap, the frame is placed and the rectangle
// drawn into a small canvas, which decodes the bitmap. The first byte sets
// the running content's version (6 to 12: it bounds the sizes) and where
// the bytes are cut into two chunks; the rest is the file.
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it; decoding the image and drawing its frame costs some two more.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "PlayerFuzzEnvironment.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "render/software/RenderHost.h"
#include "render/software/RenderSurface.h"
#include "render/software/TransformRecord.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

constexpr int32_t kClipDepth = 1;

// An empty sprite clip under the root's node, with its own timeline.
ScriptThread* emptyClip(CorePlayer& player) {
    ScriptPlayer* root = player.rootPlayer();
    SObject* parent = root->rootNode();
    if (parent == nullptr)
        return nullptr;
    SObject* node = SObject::create(player.gc());
    node->setCharacter(SCharacter::create(root, 1, SCharacter::kSprite, 0));
    node->setName("image");
    node->setDepth(kClipDepth);
    parent->linkChildAfter(nullptr, node);
    ScriptThread* timeline = ScriptThread::create(&player, root);
    timeline->setRootNode(node);
    node->setThread(timeline);
    return timeline;
}

void drawInto(CorePlayer& player, SObject* node, int contentVersion) {
    DisplayList& list = *player.displayList();
    PixelCanvas canvas(32, 32, kCanvasFormat8888);
    SurfaceRef<RenderSurface> surface(new RenderSurface(list.renderHost(), nullptr, nullptr));
    list.renderHost().setContentVersion(contentVersion);
    node->setRenderSurface(surface.get());
    if (canvas.lock(nullptr, 0)) {
        Rasterizer& rasterizer = surface->rasterizer;
        rasterizer.setup(&canvas, nullptr, 4);
        rasterizer.resetEdges();
        rasterizer.beginPaint(0xFFFFFF, Rasterizer::kBackgroundSolid, nullptr, 0);
        TransformRecord state(MatrixForm::Float);
        state.matrix.setIdentity(MatrixForm::Float);
        state.matrix.setA(1.0 / 64);
        state.matrix.setD(1.0 / 64);
        node->draw(state, nullptr, false, false);
        if (NodeRenderCache* cache = node->renderCache()) {
            rasterizer.addShape(cache->edges.edges, cache->edges.colours, nullptr);
            rasterizer.finish();
        }
        rasterizer.releaseFills();
        canvas.unlock(0);
    }
    // The fills were prepared for this surface's rasterizer: they go first.
    node->freeRenderCache();
    node->setRenderSurface(nullptr);
}

void fuzzLegacyImage(CorePlayer& player, const uint8_t* data, int32_t size) {
    const uint8_t setup = data[0];
    const int contentVersion = 6 + (setup & 7) % 7;
    player.rootPlayer()->setSwfVersion(contentVersion);
    ScriptThread* clip = emptyClip(player);
    ScriptPlayer* loaded = clip != nullptr ? player.newContentForClip(clip) : nullptr;
    if (loaded == nullptr)
        return;
    const int32_t length = size - 1;
    const int32_t cut = std::min(length, 1 + (setup >> 3) * 64);
    loaded->sniffContentKind(data + 1, cut, true);
    if (cut < length)
        loaded->sniffContentKind(data + 1 + cut, length - cut, false);
    loaded->streamStateChanged();
    if (loaded->status() != 0 || loaded->rootNode() == nullptr)
        return;
    loaded->seekFrame(0, false);
    for (SObject* child = loaded->rootNode()->firstChild(); child != nullptr; child = child->nextSibling()) {
        if (child->characterKind() == SCharacter::kShape)
            drawInto(player, child, contentVersion);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    playerfuzz::initPlayerEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 20))
        return 0;
    playerfuzz::runOnPlayer(data, size, fuzzLegacyImage);
    return 0;
}
