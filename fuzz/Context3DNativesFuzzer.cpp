// libFuzzer target for Context3D as script drives it: each input picks a
// device (the GL device over a headless surface, or the empty one a
// disposed context keeps) and a profile, then runs up to 64 calls of the
// context's natives and of its buffers', programs' and textures': mode
// strings from every display3D table (and a few that are in none, and
// null), counts, offsets and sizes from the edges the checks guard (and
// raw words), resources created, uploaded, bound, disposed and bound
// again, programs both valid and made of the input's bytes, and the
// context's own dispose. Script errors are expected; after each
// drawToBitmapData every pixel must still be well formed (no colour byte
// above its alpha). Anything else (a crash, a sanitizer report) is a
// finding.
//
// One headless player with its script core serves every input
// (SharedScriptPlayer.h).
//
// Some 25 inputs a second: an input on the GL device (half of them) makes a
// context of the software rasteriser and its surface, draws and tears them
// down, tens of milliseconds; a context kept between inputs would carry one
// input's GL state into the next.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "ScriptCallInput.h"
#include "SharedScriptPlayer.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "render/3d/core/Context3DEmptyDevice.h"
#include "render/3d/gl/GLContext3DDevice.h"
#include "render/3d/script/Context3DObject.h"
#include "render/3d/script/IndexBuffer3DObject.h"
#include "render/3d/script/Program3DObject.h"
#include "render/3d/script/TextureObjects.h"
#include "render/3d/script/VertexBuffer3DObject.h"
#include "tests/render/3d/support/HeadlessStage3DSurface.h"
#include "tests/render/3d/support/KgalAssembler.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
using PlayerScript::Context3DObject;
using PlayerScript::PlayerToplevel;

constexpr int kMaxCalls = 64;
constexpr int kPool = 4;

// Every display3D mode string, and some that no table holds.
const char* const kCodes[] = {
    "float1", "float2", "float3", "float4", "bytes4", "Float4", "rgba",
    "vertex", "fragment", "Vertex", "staticDraw", "dynamicDraw", "",
    "one", "zero", "sourceAlpha", "oneMinusSourceAlpha", "destinationColor", "oneMinusDestinationColor",
    "sourceColor", "oneMinusSourceColor", "destinationAlpha", "oneMinusDestinationAlpha",
    "always", "never", "less", "lessEqual", "greater", "greaterEqual", "equal", "notEqual",
    "front", "back", "frontAndBack", "none", "keep", "set", "incrementSaturate", "decrementSaturate",
    "incrementWrap", "decrementWrap", "invert", "clamp", "repeat", "clamp_u_repeat_v", "repeat_u_clamp_v",
    "nearest", "linear", "anisotropic2x", "anisotropic16x", "mipnone", "mipnearest", "miplinear",
    "bgra", "bgraPacked4444", "bgrPacked565", "compressed", "compressedAlpha", "rgbaHalfFloat",
};
constexpr uint32_t kCodeCount = sizeof(kCodes) / sizeof(kCodes[0]);

// Counts and offsets at the edges the checks guard.
const int32_t kCounts[] = {-1,    0,     1,     2,      3,      4,      6,          8,         16,
                           31,    32,    64,    255,    256,    1024,   2048,       3000,      4096,
                           32768, 32769, 65535, 65536,  983039, 983040, 0x10000000, 0x7FFFFFFF,
                           std::numeric_limits<int32_t>::min()};
constexpr uint32_t kCountCount = sizeof(kCounts) / sizeof(kCounts[0]);

// Texture edges: small ones mostly, and the limits.
const int32_t kEdges[] = {0, 1, 2, 3, 4, 8, 16, 16, 16, 32, 32, 64, 100, 1024, 2048, 3000, 4096, -1};
constexpr uint32_t kEdgeCount = sizeof(kEdges) / sizeof(kEdges[0]);

const double kNumbers[] = {0.0, 0.5, 1.0, -1.0, 2.0, 1e30, -1e30, std::nan("")};

struct Programs {
    std::vector<uint8_t> vertex[3];
    std::vector<uint8_t> fragment[3];
};
Programs* g_programs = nullptr;
scriptfuzz::SharedScriptPlayer* g_context3DShared = nullptr;

struct CallBytes : scriptfuzz::InputBytes {
    using InputBytes::InputBytes;

    bool flag() { return (next() & 1) != 0; }
    // One byte in eight a raw word, else a count from the table.
    int32_t count() {
        const uint8_t pick = next();
        return pick >= 224 ? int32_t(word()) : kCounts[pick % kCountCount];
    }
    int32_t edge() { return kEdges[next() % kEdgeCount]; }
    double number() { return kNumbers[next() % (sizeof(kNumbers) / sizeof(kNumbers[0]))]; }
};

struct Scene {
    PlayerToplevel* toplevel;
    Nerith::AvmCore* core;
    Context3DObject* context = nullptr;
    ScriptInstance* indexBuffers[kPool] = {};
    ScriptInstance* vertexBuffers[kPool] = {};
    ScriptInstance* programs[2] = {};
    // Texture, CubeTexture and RectangleTexture objects alike.
    ScriptInstance* textures[kPool] = {};
    ScriptInstance* bitmaps[2] = {};

    Nerith::String* code(CallBytes& in) {
        const uint8_t pick = in.next();
        return pick == 255 ? nullptr : core->internCString(kCodes[pick % kCodeCount]);
    }
    template <size_t N>
    ScriptInstance* pick(ScriptInstance* const (&pool)[N], CallBytes& in) {
        const uint8_t at = in.next();
        return at % (N + 1) == N ? nullptr : pool[at % (N + 1)];
    }
    // The slot for a new object: the one there before is disposed, so that
    // what an input holds stays bounded.
    template <size_t N>
    ScriptInstance*& slot(ScriptInstance* (&pool)[N], CallBytes& in) {
        ScriptInstance*& at = pool[in.next() % N];
        if (at != nullptr)
            call(at->toValue(), "dispose", {});
        at = nullptr;
        return at;
    }
    TaggedValue make(Nerith::ClassClosure* cls, std::initializer_list<TaggedValue> args) {
        return scriptfuzz::construct(cls, args);
    }
    TaggedValue call(TaggedValue target, const char* name, std::initializer_list<TaggedValue> args) {
        return scriptfuzz::callMethod(toplevel, target, name, args);
    }
    TaggedValue integer(int32_t value) { return core->intToValue(value); }
    Nerith::ByteArrayObject* bytes(const uint8_t* content, size_t length, bool bigEndian) {
        Nerith::ClassClosure* cls = toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
        auto* made = static_cast<Nerith::ByteArrayObject*>(Nerith::scriptObjectOf(make(cls, {})));
        made->store().setLength(uint32_t(length));
        for (size_t i = 0; i < length; i++)
            made->store().writableBytes()[i] = content[i];
        if (bigEndian)
            made->dataStream().setEndian(Nerith::DataIOBase::kBigEndian);
        return made;
    }
    // Up to 255 bytes of the input.
    Nerith::ByteArrayObject* inputBytes(CallBytes& in) {
        const uint8_t length = in.next();
        std::vector<uint8_t> content(length);
        for (uint8_t& byte : content)
            byte = in.next();
        return bytes(content.data(), content.size(), (length & 1) != 0);
    }
    ScriptInstance* numbers(CallBytes& in) {
        const uint32_t length = in.next() % 40;
        auto* list = static_cast<Nerith::DoubleVectorObject*>(Nerith::VectorClass::newVector(
            toplevel, toplevel->builtinClass(Nerith::kBuiltinClassNumber), length));
        for (uint32_t i = 0; i < length; i++)
            list->storeElement(i, double(int32_t(in.next()) - 128) / 64.0);
        return list;
    }
    ScriptInstance* indices(CallBytes& in) {
        const uint32_t length = in.next() % 40;
        auto* list = static_cast<Nerith::UIntVectorObject*>(Nerith::VectorClass::newVector(
            toplevel, toplevel->builtinClass(Nerith::kBuiltinClassUint), length));
        for (uint32_t i = 0; i < length; i++)
            list->storeElement(i, in.next() & 7);
        return list;
    }
};

// No copied pixel keeps an alpha below one of its colour bytes.
void checkPixels(ScriptInstance* bitmap) {
    BitmapDataImpl* impl = static_cast<PlayerScript::BitmapDataObject*>(bitmap)->impl();
    if (impl == nullptr || impl->pixels() == nullptr)
        return;
    for (int32_t y = 0; y < impl->height(); y++) {
        const uint32_t* row = impl->row(y);
        for (int32_t x = 0; x < impl->width(); x++) {
            const uint32_t pixel = row[x], alpha = pixel >> 24;
            if (((pixel >> 16) & 255) > alpha || ((pixel >> 8) & 255) > alpha || (pixel & 255) > alpha)
                std::abort();
        }
    }
}

void uploadProgram(Scene& s, CallBytes& in) {
    ScriptInstance* program = s.pick(s.programs, in);
    if (program == nullptr)
        return;
    auto* target = static_cast<PlayerScript::Program3DObject*>(program);
    const uint8_t choice = in.next();
    if (choice < 192) {
        const Programs& known = *g_programs;
        const uint32_t pair = choice % 3;
        target->upload(s.bytes(known.vertex[pair].data(), known.vertex[pair].size(), false),
                       s.bytes(known.fragment[pair].data(), known.fragment[pair].size(), choice == 191));
    } else {
        target->upload(s.inputBytes(in), (choice & 1) ? s.inputBytes(in) : nullptr);
    }
}

void uploadTexture(Scene& s, CallBytes& in) {
    ScriptInstance* texture = s.pick(s.textures, in);
    if (texture == nullptr)
        return;
    const uint8_t how = in.next();
    ScriptInstance* bitmap = (how & 2) ? nullptr : s.bitmaps[(how >> 2) & 1];
    const uint32_t level = in.next() & 3;
    const uint32_t offset = uint32_t(in.count());
    ScriptInstance* data = (how & 1) ? s.inputBytes(in) : nullptr;
    if (auto* plain = dynamic_cast<PlayerScript::Texture3DObject*>(texture)) {
        if (how & 1)
            plain->uploadFromByteArray(data, offset, level);
        else if (how & 8)
            plain->uploadCompressedTextureFromByteArray(data, offset, (how & 16) != 0);
        else
            plain->uploadFromBitmapData(bitmap, level);
    } else if (auto* cube = dynamic_cast<PlayerScript::TextureCube3DObject*>(texture)) {
        const uint32_t side = in.next() & 7;
        if (how & 1)
            cube->uploadFromByteArray(data, offset, side, level);
        else
            cube->uploadFromBitmapData(bitmap, side, level);
    } else if (auto* rectangle = dynamic_cast<PlayerScript::TextureRectangle3DObject*>(texture)) {
        if (how & 1)
            rectangle->uploadFromByteArray(data, offset);
        else
            rectangle->uploadFromBitmapData(bitmap);
    }
}

void runCall(Scene& s, CallBytes& in) {
    Context3DObject& c = *s.context;
    const TaggedValue self = c.toValue();
    switch (in.next() % 38) {
        case 0: {
            const int32_t width = in.edge(), height = in.edge();
            c.configureBackBuffer(width, height, in.count(), in.flag(), in.flag());
            break;
        }
        case 1:
            c.clear(in.number(), in.number(), in.number(), in.number(), in.number(), in.word(), in.word());
            break;
        case 2: {
            ScriptInstance* buffer = s.pick(s.indexBuffers, in);
            const int32_t first = in.count();
            c.drawTriangles(buffer, first, in.count());
            break;
        }
        case 3:
            c.present();
            break;
        case 4: {
            ScriptInstance* bitmap = s.pick(s.bitmaps, in);
            c.drawToBitmapData(bitmap);
            if (bitmap != nullptr)
                checkPixels(bitmap);
            break;
        }
        case 5:
            c.set_enableErrorChecking(in.flag());
            break;
        case 6:
            c.setProgram(s.pick(s.programs, in));
            break;
        case 7: {
            const int32_t index = in.count();
            ScriptInstance* buffer = s.pick(s.vertexBuffers, in);
            const int32_t offset = in.count();
            c.setVertexBufferAt(index, buffer, offset, s.code(in));
            break;
        }
        case 8: {
            Nerith::String* type = s.code(in);
            const int32_t first = in.count();
            ScriptInstance* list = in.flag() ? s.numbers(in) : nullptr;
            c.setProgramConstantsFromVector(type, first, list, in.count());
            break;
        }
        case 9: {
            Nerith::String* type = s.code(in);
            const int32_t first = in.count();
            ScriptInstance* matrix =
                in.flag() ? Nerith::scriptObjectOf(s.make(s.toplevel->playerClass(Abc::Matrix3D::kClassId), {}))
                          : nullptr;
            c.setProgramConstantsFromMatrix(type, first, matrix, in.flag());
            break;
        }
        case 10: {
            Nerith::String* type = s.code(in);
            const int32_t first = in.count(), registers = in.count();
            ScriptInstance* data = in.flag() ? s.inputBytes(in) : nullptr;
            c.setProgramConstantsFromByteArray(type, first, registers, data, uint32_t(in.count()));
            break;
        }
        case 11: {
            const int32_t sampler = in.count();
            Nerith::String* wrap = s.code(in);
            Nerith::String* filter = s.code(in);
            c.setSamplerStateAt(sampler, wrap, filter, s.code(in));
            break;
        }
        case 12: {
            Nerith::String* source = s.code(in);
            c.setBlendFactors(source, s.code(in));
            break;
        }
        case 13: {
            const uint8_t mask = in.next();
            c.setColorMask(mask & 1, mask & 2, mask & 4, mask & 8);
            break;
        }
        case 14: {
            const bool write = in.flag();
            c.setDepthTest(write, s.code(in));
            break;
        }
        case 15:
            c.setCulling(s.code(in));
            break;
        case 16: {
            Nerith::String* face = s.code(in);
            Nerith::String* compare = s.code(in);
            Nerith::String* pass = s.code(in);
            Nerith::String* depthFail = s.code(in);
            c.setStencilActions(face, compare, pass, depthFail, s.code(in));
            break;
        }
        case 17: {
            const uint32_t reference = in.word(), read = in.word();
            c.setStencilReferenceValue(reference, read, in.word());
            break;
        }
        case 18: {
            ScriptInstance* rectangle = nullptr;
            if (in.flag()) {
                const double x = in.number() * 8, y = in.number() * 8, w = in.count(), h = in.count();
                rectangle = Nerith::scriptObjectOf(
                    s.make(s.toplevel->playerClass(Abc::Rectangle::kClassId),
                           {s.core->doubleToValue(x), s.core->doubleToValue(y), s.core->doubleToValue(w),
                            s.core->doubleToValue(h)}));
            }
            c.setScissorRectangle(rectangle);
            break;
        }
        case 19:
            c.setRenderToBackBuffer();
            break;
        case 20: {
            const int32_t sampler = in.count();
            ScriptInstance* texture = s.pick(s.textures, in);
            s.call(self, "setTextureAt",
                   {s.integer(sampler), texture != nullptr ? texture->toValue() : Nerith::kNullObjectValue});
            break;
        }
        case 21: {
            ScriptInstance* texture = s.pick(s.textures, in);
            const bool depth = in.flag();
            const int32_t antiAlias = in.count(), selector = in.count();
            s.call(self, "setRenderToTexture",
                   {texture != nullptr ? texture->toValue() : Nerith::kNullObjectValue,
                    depth ? Nerith::kTrueValue : Nerith::kFalseValue, s.integer(antiAlias), s.integer(selector),
                    s.integer(in.next() & 3)});
            break;
        }
        case 22: {
            ScriptInstance*& at = s.slot(s.indexBuffers, in);
            const int32_t count = in.count();
            at = c.createIndexBuffer(count, s.code(in));
            break;
        }
        case 23: {
            ScriptInstance*& at = s.slot(s.vertexBuffers, in);
            const int32_t vertices = in.count(), words = in.count();
            at = c.createVertexBuffer(vertices, words, s.code(in));
            break;
        }
        case 24:
            s.slot(s.programs, in) = c.createProgram();
            break;
        case 25: {
            ScriptInstance*& at = s.slot(s.textures, in);
            const int32_t width = in.edge(), height = in.edge();
            Nerith::String* format = s.code(in);
            const bool target = in.flag();
            at = c.createTexture(width, height, format, target, in.count());
            break;
        }
        case 26: {
            ScriptInstance*& at = s.slot(s.textures, in);
            const int32_t size = in.edge();
            Nerith::String* format = s.code(in);
            const bool target = in.flag();
            at = c.createCubeTexture(size, format, target, in.count());
            break;
        }
        case 27: {
            ScriptInstance*& at = s.slot(s.textures, in);
            const int32_t width = in.edge(), height = in.edge();
            Nerith::String* format = s.code(in);
            at = c.createRectangleTexture(width, height, format, in.flag());
            break;
        }
        case 28:
        case 29: {
            auto* buffer = static_cast<PlayerScript::IndexBuffer3DObject*>(s.pick(s.indexBuffers, in));
            if (buffer == nullptr)
                break;
            const int32_t start = in.count(), count = in.count();
            if (in.flag())
                buffer->uploadFromVector(in.flag() ? s.indices(in) : nullptr, start, count);
            else
                buffer->uploadFromByteArray(s.inputBytes(in), in.count(), start, count);
            break;
        }
        case 30:
        case 31: {
            auto* buffer = static_cast<PlayerScript::VertexBuffer3DObject*>(s.pick(s.vertexBuffers, in));
            if (buffer == nullptr)
                break;
            const int32_t start = in.count(), count = in.count();
            if (in.flag())
                buffer->uploadFromVector(in.flag() ? s.numbers(in) : nullptr, start, count);
            else
                buffer->uploadFromByteArray(s.inputBytes(in), in.count(), start, count);
            break;
        }
        case 32:
        case 33:
            uploadProgram(s, in);
            break;
        case 34:
        case 35:
            uploadTexture(s, in);
            break;
        case 36: {
            ScriptInstance* pools[4] = {s.pick(s.indexBuffers, in), s.pick(s.vertexBuffers, in),
                                        s.pick(s.programs, in), s.pick(s.textures, in)};
            if (ScriptInstance* target = pools[in.next() & 3])
                s.call(target->toValue(), "dispose", {});
            break;
        }
        default:
            c.get_driverInfo();
            c.get_profile();
            if ((in.next() & 15) == 0)
                c.dispose(false);
            break;
    }
}

void runInput(PlayerScript::PlayerAvmCore* core, PlayerToplevel* toplevel, const uint8_t* data, int32_t size) {
    CallBytes in(data, size_t(size));
    Scene scene{toplevel, core};
    const uint8_t setup = in.next();
    const int32_t profile = (setup >> 1) % 3;
    std::unique_ptr<Context3DDevice> device;
    if ((setup & 1) != 0) {
        if (HeadlessStage3DSurface* surface = HeadlessStage3DSurface::create(64, 64)) {
            auto gl = std::make_unique<GLContext3DDevice>(*surface, profile);
            if (gl->detectCapabilities() == 1)
                device = std::move(gl);
        }
    }
    if (device == nullptr)
        device = std::make_unique<Context3DEmptyDevice>(false, profile);
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            auto* cls = static_cast<PlayerScript::Context3DClass*>(toplevel->playerClass(Abc::Context3D::kClassId));
            scene.context = cls->makeInstance();
            scene.context->attachDevice(std::move(device), nullptr);
            Nerith::ClassClosure* bitmaps = toplevel->playerClass(Abc::BitmapData::kClassId);
            for (int i = 0; i < 2; i++) {
                const int32_t side = 16 << i;
                scene.bitmaps[i] = Nerith::scriptObjectOf(scene.make(
                    bitmaps, {scene.integer(side), scene.integer(side), (setup & 8) ? Nerith::kTrueValue : Nerith::kFalseValue,
                              core->uintToValue(0x80402010u)}));
            }
        },
        [&](Nerith::Exception*) {});
    if (scene.context == nullptr || scene.bitmaps[1] == nullptr)
        return;
    scene.context->set_enableErrorChecking((setup & 16) != 0);
    for (int calls = 0; calls < kMaxCalls && !in.done(); calls++) {
        Nerith::tryCatch(
            core, Nerith::TryFrame::kCatchAll, [&] { runCall(scene, in); }, [&](Nerith::Exception*) {});
    }
    // The GL device and its surface go now, not when the collector finds
    // the context.
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll, [&] { scene.context->dispose(false); }, [&](Nerith::Exception*) {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_context3DShared = &scriptfuzz::openSharedScriptPlayer();
    g_programs = new Programs();
    const char* const vertex[3] = {"m44 op, va0, vc0", "mov op, va0\nmov v0, va1", "mov op, va0\nmov v0, va1"};
    const char* const fragment[3] = {"mov oc, fc0", "tex ft0, v0, fs0 <2d,nearest,mipnone>\nmov oc, ft0",
                                     "tex ft0, v0, fs0 <cube,linear,mipnone>\nmov oc, ft0"};
    for (int i = 0; i < 3; i++) {
        g_programs->vertex[i] = kgaltest::assemble(0, vertex[i]);
        g_programs->fragment[i] = kgaltest::assemble(1, fragment[i]);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096)
        return 0;
    scriptfuzz::runOnSharedScriptPlayer(*g_context3DShared, [&](scriptfuzz::SharedScriptPlayer& shared) {
        runInput(shared.core, shared.toplevel, data, int32_t(size));
    });
    return 0;
}
