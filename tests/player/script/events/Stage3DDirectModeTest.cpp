// Content in the direct render mode draws with Stage3D: the stage's first
// layer asks for a context, which gets the GL device of the view's
// display context; buffers, a texture from a BitmapData and two programs
// go up, two triangles are drawn depth-tested, read back into a BitmapData
// and presented beneath a transparent stage. Headless, on Mesa's
// llvmpipe.
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/StageObject.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "platform/ioskit/EAGLLayer.h"
#include "platform/ioskit/GLContext.h"
#include "player/CorePlayer.h"
#include "player/view/View.h"
#include "player/view/ViewClient.h"
#include "render/3d/gl/GLContext3DDevice.h"
#include "render/3d/script/Context3DObject.h"
#include "render/3d/script/IndexBuffer3DObject.h"
#include "render/3d/script/Program3DObject.h"
#include "render/3d/script/Stage3DObject.h"
#include "render/3d/script/TextureObjects.h"
#include "render/3d/script/VertexBuffer3DObject.h"
#include "render/gpu/context/GLDirectDisplayContext.h"
#include "render/software/Canvas.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "tests/render/3d/support/KgalAssembler.h"
#include "tests/render/gpu/support/StageHost.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/library/data/ByteArrayClass.h"

namespace player_script_testing {
namespace {

namespace StageGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;
namespace Abc = PlayerScript::PlayerLibraryAbc;
using PlayerScript::Context3DObject;

class Stage3DDirectModeTest : public EventTest {};

constexpr int32_t kSide = 64;

// The player's side of the display context: as the GL tests' stage host,
// with the depth and stencil buffer that an application descriptor asking
// for them gives the screen.
class DepthStageHost final : public GLRenderTargetHost, public DisplayContextView {
public:
    bool getSurfaceConfig(SurfaceConfig& out) const override {
        StageHost plain;
        plain.context = context;
        plain.layer = layer;
        plain.getSurfaceConfig(out);
        out.depthAndStencil = true;
        return true;
    }
    ioskit::GLContext* renderContext() const override { return context; }
    ioskit::EAGLLayer* stageLayer() const override { return layer; }
    int32_t stageQuality() const override { return 2; }
    int32_t stageColour() const override { return 0x336699; }
    bool isFullScreen() const override { return false; }
    void getStageViewPixelSize(int32_t* width, int32_t* height) const override {
        *width = layer->width();
        *height = layer->height();
    }
    SRECT stageRect() const override { return SRECT::empty(); }
    bool hasStageVideo() const override { return false; }

    ioskit::GLContext* context = nullptr;
    ioskit::EAGLLayer* layer = nullptr;
};

// A view client whose displays are direct-mode GL contexts on the host's
// layer.
class DirectViewClient final : public coreplayer::ViewClient {
public:
    DirectViewClient() {
        glContext = ioskit::GLContext::create(ioskit::GLContext::kApiOpenGLES2);
        layer = std::make_unique<ioskit::EAGLLayer>(kSide, kSide);
        host.context = glContext.get();
        host.layer = layer.get();
    }
    std::unique_ptr<DisplayContext> createDisplayContext(coreplayer::View& view, int32_t w, int32_t h) override {
        auto context = std::make_unique<GLDirectDisplayContext>(
            GLDisplayTarget{&view, &host, &testCanvasLock(), nullptr}, w, h);
        if (!context->initialize())
            return nullptr;
        return context;
    }
    std::unique_ptr<Canvas> createCanvas(int32_t w, int32_t h, int32_t format, uint32_t) override {
        return std::make_unique<PixelCanvas>(w, h, format);
    }
    void getViewBounds(SRECT& out) const override { out = {0, kSide, 0, kSide}; }
    void getStageViewPixelSize(int32_t* w, int32_t* h) const override { *w = *h = kSide; }
    bool isFullScreen() const override { return false; }
    void setFullScreen(bool) override {}

    // The presented screen's pixel, red, green, blue, alpha; row 0 on top.
    std::array<uint8_t, 4> shown(int32_t x, int32_t y) const {
        const std::vector<uint8_t>& frame = layer->presentedFrame();
        const size_t at = (size_t(y) * kSide + size_t(x)) * 4;
        return {frame[at], frame[at + 1], frame[at + 2], frame[at + 3]};
    }

    DepthStageHost host;
    std::unique_ptr<ioskit::GLContext> glContext;
    std::unique_ptr<ioskit::EAGLLayer> layer;
};

Nerith::ByteArrayObject* bytesOf(PlayerToplevel* toplevel, const void* data, size_t length) {
    Nerith::ClassClosure* cls = toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
    Nerith::TaggedValue argv[] = {cls->toValue()};
    auto* bytes = static_cast<Nerith::ByteArrayObject*>(Nerith::scriptObjectOf(cls->construct(0, argv)));
    bytes->store().setLength(uint32_t(length));
    std::memcpy(bytes->store().writableBytes(), data, length);
    bytes->store().setEndian(Nerith::DataIOBase::kLittleEndian);
    return bytes;
}

Nerith::ByteArrayObject* kgal(PlayerToplevel* toplevel, uint8_t type, const char* text) {
    const std::vector<uint8_t> code = kgaltest::assemble(type, text);
    return bytesOf(toplevel, code.data(), code.size());
}

PlayerScript::BitmapDataObject* newBitmap(EventScene& scene, int32_t width, int32_t height, uint32_t fill) {
    return static_cast<PlayerScript::BitmapDataObject*>(
        scene.construct(Abc::BitmapData::kClassId, {Nerith::integerValue(width), Nerith::integerValue(height),
                                                    Nerith::kTrueValue, scene.core.doubleToValue(double(fill))}));
}

TEST_F(Stage3DDirectModeTest, TwoDepthTestedTrianglesShowBeneathTheStage) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        PlayerToplevel* toplevel = PlayerToplevel::of(scene.stage());
        DirectViewClient client;
        coreplayer::View view(scene.core.player()->displayList(), &client);
        ASSERT_EQ(view.prepare(1), 1);
        auto* display = dynamic_cast<GLDirectDisplayContext*>(view.existingDisplayContext());
        ASSERT_NE(display, nullptr);
        // A transparent stage.
        Canvas& stage = *display->stageCanvas();
        ASSERT_TRUE(stage.lock(nullptr, 0));
        stage.clearRect(nullptr);
        ASSERT_TRUE(stage.unlock(0));

        // stage.stage3Ds[0].requestContext3D()
        const Nerith::TaggedValue layers =
            scene.block.call(StageGlobals::read, {scene.stage()->toValue(), scene.string("stage3Ds")});
        auto* layer = static_cast<PlayerScript::Stage3DObject*>(Nerith::scriptObjectOf(
            static_cast<Nerith::ObjectVectorObject*>(Nerith::scriptObjectOf(layers))->elementAt(0)));
        Nerith::ScriptInstance* log = scene.newLog();
        scene.listen(layer, "context3DCreate", scene.method(scene.newRecorder("created", log), "record"));
        scene.callMethod(layer, "requestContext3D", {scene.string("auto"), scene.string("baseline")});
        ASSERT_EQ(scene.entries(log), std::vector<std::string>{"created@2"});
        auto* context = static_cast<Context3DObject*>(layer->get_context3D());
        ASSERT_NE(context, nullptr);
        EXPECT_NE(dynamic_cast<GLContext3DDevice*>(context->device()), nullptr);
        EXPECT_EQ(context->get_profile(), scene.core.internCString("baseline"));
        context->set_enableErrorChecking(true);
        context->configureBackBuffer(kSide, kSide, 0, true, false);

        // x, y, z, then three words: a colour, or texture coordinates.
        const float vertices[] = {
            -1, -1, 0.2f, 1, 0, 0, 1, -1, 0.2f, 1, 0, 0, -1, 1, 0.2f, 1, 0, 0,  // near, lower left
            -1, -1, 0.6f, 0, 0, 0, 1, -1, 0.6f, 1, 0, 0, 1,  1, 0.6f, 1, 1, 0,  // far, lower right
        };
        auto* buffer = static_cast<PlayerScript::VertexBuffer3DObject*>(
            context->createVertexBuffer(6, 6, scene.core.internCString("staticDraw")));
        buffer->uploadFromByteArray(bytesOf(toplevel, vertices, sizeof(vertices)), 0, 0, 6);
        const uint16_t order[] = {0, 1, 2, 3, 4, 5};
        auto* indices = static_cast<PlayerScript::IndexBuffer3DObject*>(
            context->createIndexBuffer(6, scene.core.internCString("staticDraw")));
        indices->uploadFromByteArray(bytesOf(toplevel, order, sizeof(order)), 0, 0, 6);
        auto* plain = static_cast<PlayerScript::Program3DObject*>(context->createProgram());
        plain->upload(kgal(toplevel, 0, "mov op, va0\nmov v0, va1"), kgal(toplevel, 1, "mov oc, v0"));
        auto* textured = static_cast<PlayerScript::Program3DObject*>(context->createProgram());
        textured->upload(kgal(toplevel, 0, "mov op, va0\nmov v0, va1"),
                         kgal(toplevel, 1, "tex ft0, v0, fs0 <2d,nearest,mipnone,clamp>\nmov oc, ft0"));
        auto* texture = static_cast<PlayerScript::Texture3DObject*>(
            context->createTexture(4, 4, scene.core.internCString("bgra"), false, 0));
        texture->uploadFromBitmapData(newBitmap(scene, 4, 4, 0xFF0000FF), 0);

        context->clear(0, 0, 0, 1, 1, 0, 0xFFFFFFFF);
        context->setDepthTest(true, scene.core.internCString("less"));
        context->setVertexBufferAt(0, buffer, 0, scene.core.internCString("float3"));
        context->setVertexBufferAt(1, buffer, 3, scene.core.internCString("float3"));
        context->setProgram(plain);
        context->drawTriangles(indices, 0, 1);
        context->setProgram(textured);
        context->setTextureInternal(0, texture);
        context->drawTriangles(indices, 3, 1);
        PlayerScript::BitmapDataObject* copy = newBitmap(scene, kSide, kSide, 0);
        context->drawToBitmapData(copy);

        // The copy is the back buffer as GL reads it, byte for byte.
        auto* device = static_cast<GLContext3DDevice*>(context->device());
        std::vector<uint8_t> back(size_t(kSide) * kSide * 4);
        ASSERT_TRUE(device->makeCurrent());
        ASSERT_TRUE(device->readBack(back.data(), kSide, kSide, kSide * 4, false));
        GLContext3DDevice::flipRows(back.data(), kSide, kSide, kSide * 4);
        Canvas* copied = copy->impl()->canvas();
        ASSERT_TRUE(copied->lock(nullptr, 0));
        std::vector<uint8_t> read(size_t(kSide) * kSide * 4);
        for (int32_t y = 0; y < kSide; y++)
            std::memcpy(read.data() + size_t(y) * kSide * 4, copied->bits() + size_t(y) * copied->rowBytes(),
                        size_t(kSide) * 4);
        ASSERT_TRUE(copied->unlock(0));
        EXPECT_EQ(read, back);

        context->present();
        // The near triangle hides the far one where they meet; the clear
        // colour shows where neither is, and the stage over all of it is
        // transparent.
        struct Sample {
            int32_t x, y;
            std::array<uint8_t, 4> colour;
        };
        const std::array<uint8_t, 4> red{0xff, 0, 0, 0xff}, blue{0, 0, 0xff, 0xff}, black{0, 0, 0, 0xff};
        for (const Sample& s : {Sample{4, 20, red}, Sample{32, 60, red}, Sample{60, 32, blue},
                                Sample{60, 10, blue}, Sample{32, 4, black}}) {
            const std::array<uint8_t, 4> shown = client.shown(s.x, s.y);
            for (size_t c = 0; c < 4; c++)
                EXPECT_NEAR(shown[c], s.colour[c], 2) << s.x << "," << s.y << " channel " << c;
        }
        // The same frame, read into the copy (blue, green, red, alpha): red
        // on the left.
        ASSERT_TRUE(copied->lock(nullptr, 0));
        const uint8_t* corner = copied->bits() + size_t(40) * copied->rowBytes() + 4 * 4;
        EXPECT_EQ((std::array<uint8_t, 4>{corner[0], corner[1], corner[2], corner[3]}),
                  (std::array<uint8_t, 4>{0, 0, 0xff, 0xff}));
        ASSERT_TRUE(copied->unlock(0));
        // A cube face as the target: selector 6 is refused before the
        // device sees it (the GL device draws into no cube face yet).
        Nerith::ScriptInstance* cube = context->createCubeTexture(16, scene.core.internCString("bgra"), true, 0);
        const Raised six = raised(scene.core, [&] {
            scene.callMethod(context, "setRenderToTexture",
                             {cube->toValue(), Nerith::kFalseValue, Nerith::integerValue(0), Nerith::integerValue(6)});
        });
        EXPECT_EQ(six.message, "Cube textures need to have surfaceSelector [0..5]");
        // A 2D texture as the target, then the back buffer again.
        Nerith::ScriptInstance* flat = context->createTexture(16, 16, scene.core.internCString("bgra"), true, 0);
        scene.callMethod(context, "setRenderToTexture", {flat->toValue()});
        EXPECT_EQ(context->device()->state().renderTexture.get(),
                  static_cast<PlayerScript::TextureBase3DObject*>(flat)->resource());
        context->setRenderToBackBuffer();
        context->dispose(false);
        EXPECT_TRUE(Nerith::isNull(layer->get_context3D() ? layer->get_context3D()->toValue() : Nerith::kNullObjectValue));
    });
}

}  // namespace
}  // namespace player_script_testing
