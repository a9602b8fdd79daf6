// Index buffers and programs made by a Context3D over an empty device:
// the creation limits, the budget a refused usage string gives back, the
// uploads' checks, disposal and the ids the records carry.
#include <algorithm>
#include <memory>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "diagnostics/TelemetryValue.h"
#include "player/CorePlayer.h"
#include "render/3d/core/Context3DEmptyDevice.h"
#include "render/3d/script/Context3DObject.h"
#include "render/3d/script/IndexBuffer3DObject.h"
#include "render/3d/script/Program3DObject.h"
#include "render/3d/script/VertexBuffer3DObject.h"
#include "tests/player/script/Context3DTestSupport.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using PlayerScript::Context3DClass;
using PlayerScript::Context3DObject;
using PlayerScript::IndexBuffer3DObject;
using PlayerScript::Program3DObject;

class Context3DResourcesTest : public PlayerScriptTest {};

Nerith::ByteArrayObject* byteArrayOf(PlayerToplevel* toplevel, std::initializer_list<uint8_t> content) {
    Nerith::ClassClosure* cls = toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
    Nerith::TaggedValue argv[] = {cls->toValue()};
    auto* bytes = static_cast<Nerith::ByteArrayObject*>(Nerith::scriptObjectOf(cls->construct(0, argv)));
    bytes->store().setLength(uint32_t(content.size()));
    std::copy(content.begin(), content.end(), bytes->store().writableBytes());
    return bytes;
}

TEST_F(Context3DResourcesTest, IndexBufferCreationKeepsItsLimits) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Context3DObject* context = newEmptyContext(toplevel);
        Nerith::String* usage = core.internCString("staticDraw");
        EXPECT_NE(context->createIndexBuffer(983039, usage), nullptr);
        struct Case {
            int32_t count;
            const char* name;
            int32_t id;
        };
        for (const Case& c :
             {Case{983040, "ArgumentError", 3670}, Case{0, "ArgumentError", 3671}, Case{-1, "Error", 2004}}) {
            const Raised error = raised(core, [&] { context->createIndexBuffer(c.count, usage); });
            EXPECT_EQ(error.name, c.name) << c.count;
            EXPECT_EQ(error.id, c.id) << c.count;
        }
        const uint32_t count = context->device()->countInUse(kContext3DIndexBuffer);
        const uint32_t memory = context->device()->memoryInUse(kContext3DIndexBuffer);
        const Raised usageError =
            raised(core, [&] { context->createIndexBuffer(3, core.internCString("StaticDraw")); });
        EXPECT_EQ(usageError.message,
                  "Error #2008: Parameter bufferUsage must be one of the accepted values.");
        EXPECT_EQ(context->device()->countInUse(kContext3DIndexBuffer), count);
        EXPECT_EQ(context->device()->memoryInUse(kContext3DIndexBuffer), memory);
        context->dispose(false);
        EXPECT_EQ(raised(core, [&] { context->createIndexBuffer(3, usage); }).id, 3694);
        EXPECT_EQ(raised(core, [&] { context->createProgram(); }).id, 3694);
    });
}

TEST_F(Context3DResourcesTest, ACreatedBufferReportsTheIdItsDrawsReport) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Telemetry* telemetry = core.player()->telemetry();
        telemetry->setActive(true);
        telemetry->set3DCapture(true);
        Context3DObject* context = newEmptyContext(toplevel);
        Nerith::ScriptInstance* buffer = context->createIndexBuffer(3, core.internCString("dynamicDraw"));
        context->drawTriangles(buffer, 0, -1);
        std::vector<uint8_t> id;
        TelemetryAmf3Writer(id).writeUint64(uint64_t(reinterpret_cast<uintptr_t>(buffer)));
        const auto metrics = telemetry->metrics();
        ASSERT_GE(metrics.size(), 2u);
        const auto& created = metrics[metrics.size() - 2];
        const auto& drawn = metrics.back();
        EXPECT_STREQ(created.name, ".3d.as.Context3D.createIndexBuffer");
        EXPECT_STREQ(drawn.name, ".3d.as.Context3D.drawTriangles");
        EXPECT_TRUE(std::equal(id.begin(), id.end(), created.object.end() - id.size()));
        EXPECT_NE(std::search(drawn.object.begin(), drawn.object.end(), id.begin(), id.end()),
                  drawn.object.end());
    });
}

TEST_F(Context3DResourcesTest, IndexUploadsCheckTheirRangesAndReadLittleEndian) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Telemetry* telemetry = core.player()->telemetry();
        telemetry->setActive(true);
        telemetry->set3DCapture(true);
        Context3DObject* context = newEmptyContext(toplevel);
        auto* buffer = static_cast<IndexBuffer3DObject*>(
            context->createIndexBuffer(3, core.internCString("staticDraw")));
        // Written big-endian, 0x0102 reads back as 0x0201.
        buffer->uploadFromByteArray(byteArrayOf(toplevel, {0x01, 0x02, 0, 0, 0, 0}), 0, 0, 3);
        EXPECT_EQ(buffer->resource()->largestIndex(), 0x0201);
        EXPECT_TRUE(buffer->resource()->notUploaded().empty());
        EXPECT_EQ(raised(core,
                         [&] {
                             buffer->uploadFromByteArray(byteArrayOf(toplevel, {1, 2}), 2, 0, 0);
                         })
                      .id,
                  3669);
        EXPECT_EQ(raised(core,
                         [&] {
                             buffer->uploadFromByteArray(byteArrayOf(toplevel, {1, 2}), 0, 3, 1);
                         })
                      .id,
                  3669);
        auto* indices = static_cast<Nerith::UIntVectorObject*>(
            Nerith::VectorClass::newVector(toplevel, toplevel->builtinClass(Nerith::kBuiltinClassUint), 2));
        EXPECT_EQ(raised(core, [&] { buffer->uploadFromVector(indices, 0, 3); }).id, 3669);
        buffer->uploadFromVector(indices, 3, 0);

        const size_t before = telemetry->metrics().size();
        buffer->dispose();
        buffer->dispose();
        EXPECT_EQ(telemetry->metrics().size(), before + 1);
        EXPECT_STREQ(telemetry->metrics().back().name, ".3d.as.IndexBuffer.dispose");
        const Raised null = raised(core, [&] { buffer->uploadFromVector(nullptr, 0, 1); });
        EXPECT_EQ(null.message, "Error #2007: Parameter data must be non-null.");
        EXPECT_EQ(raised(core, [&] { buffer->uploadFromVector(indices, 0, 9); }).name, "");
        // A buffer does not keep its context alive (its stage layer does):
        // the test keeps it to the end, or a reap may take it meanwhile.
        context->dispose(false);
    });
}

TEST_F(Context3DResourcesTest, ProgramUploadsRefuseWhatTheDeviceCannotRead) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Context3DObject* context = newEmptyContext(toplevel);
        auto* program = static_cast<Program3DObject*>(context->createProgram());
        Nerith::ByteArrayObject* vertex = byteArrayOf(toplevel, {0xA0, 1, 0, 0, 0});
        Nerith::ByteArrayObject* fragment = byteArrayOf(toplevel, {0xA0, 1, 0, 0, 0, 0xA1, 1});
        vertex->store().setEndian(Nerith::DataIOBase::kLittleEndian);
        const Raised bigEndian = raised(core, [&] { program->upload(vertex, fragment); });
        EXPECT_EQ(bigEndian.name, "ArgumentError");
        EXPECT_EQ(bigEndian.id, 3612);
        EXPECT_EQ(raised(core, [&] { program->upload(byteArrayOf(toplevel, {}), fragment); }).id, 3615);
        EXPECT_EQ(raised(core, [&] { program->upload(nullptr, fragment); }).message,
                  "Error #2007: Parameter source_vertex must be non-null.");
        context->dispose(false);
        fragment->store().setEndian(Nerith::DataIOBase::kLittleEndian);
        EXPECT_EQ(raised(core, [&] { program->upload(vertex, fragment); }).id, 3694);
        program->dispose();
        EXPECT_EQ(program->resource(), nullptr);
        EXPECT_EQ(raised(core, [&] { program->upload(vertex, fragment); }).name, "");
    });
}

TEST_F(Context3DResourcesTest, VertexBuffersKeepTheirLimitsAndStreamsTheirFormats) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Context3DObject* context = newEmptyContext(toplevel);
        Nerith::String* usage = core.internCString("staticDraw");
        EXPECT_EQ(raised(core, [&] { context->createVertexBuffer(0, 4, usage); }).id, 3671);
        EXPECT_EQ(raised(core, [&] { context->createVertexBuffer(70000, 0, usage); }).id, 3670);
        EXPECT_EQ(raised(core, [&] { context->createVertexBuffer(3, 65, usage); }).id, 3670);
        auto* buffer =
            static_cast<PlayerScript::VertexBuffer3DObject*>(context->createVertexBuffer(3, 2, usage));
        auto* numbers = static_cast<Nerith::DoubleVectorObject*>(
            Nerith::VectorClass::newVector(toplevel, toplevel->builtinClass(Nerith::kBuiltinClassNumber), 5));
        EXPECT_EQ(raised(core, [&] { buffer->uploadFromVector(numbers, 0, 3); }).id, 3669);
        buffer->uploadFromVector(numbers, 1, 2);
        EXPECT_EQ(raised(core, [&] { buffer->uploadFromVector(numbers, 2, 2); }).id, 3669);

        // No buffer: the stream goes off and the format is not even read.
        context->setVertexBufferAt(0, nullptr, 5, core.internCString("Float9"));
        EXPECT_EQ(context->device()->state().streams[0].format, 0);
        context->setVertexBufferAt(1, buffer, 1, core.internCString("rgba"));
        EXPECT_EQ(context->device()->state().streams[1].format, 65);
        EXPECT_EQ(context->device()->state().streams[1].byteOffset, 4);
        const Raised wrong =
            raised(core, [&] { context->setVertexBufferAt(1, buffer, 0, core.internCString("Float4")); });
        EXPECT_EQ(wrong.message,
                  "Error #2008: Parameter vertexStreamFormat must be one of the accepted values.");
        EXPECT_EQ(
            raised(core, [&] { context->setVertexBufferAt(8, buffer, 0, core.internCString("float2")); }).id,
            2006);
        EXPECT_EQ(context->device()->memoryInUse(kContext3DVertexBuffer), 3u * 2u * 4u);
        buffer->dispose();
        context->setVertexBufferAt(1, buffer, 1, core.internCString("nonsense"));
        EXPECT_EQ(context->device()->state().streams[1].format, 0);
        // Unbound and disposed, the buffer has given its share back.
        EXPECT_EQ(context->device()->memoryInUse(kContext3DVertexBuffer), 0u);
        EXPECT_EQ(context->device()->countInUse(kContext3DVertexBuffer), 0u);
    });
}

TEST_F(Context3DResourcesTest, SetProgramBindsTheProgramsResource) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore&, PlayerToplevel* toplevel) {
        Context3DObject* context = newEmptyContext(toplevel);
        auto* program = static_cast<Program3DObject*>(context->createProgram());
        context->setProgram(program);
        EXPECT_EQ(context->device()->state().program.get(), program->resource());
        context->setProgram(nullptr);
        EXPECT_EQ(context->device()->state().program.get(), nullptr);
    });
}

TEST_F(Context3DResourcesTest, AVertexBufferReportsItsDisposalOnce) {
    withToplevel(Debugger::kAttached, [](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Telemetry* telemetry = core.player()->telemetry();
        telemetry->setActive(true);
        telemetry->set3DCapture(true);
        Context3DObject* context = newEmptyContext(toplevel);
        auto* buffer = static_cast<PlayerScript::VertexBuffer3DObject*>(
            context->createVertexBuffer(3, 2, core.internCString("staticDraw")));
        const size_t before = telemetry->metrics().size();
        buffer->dispose();
        buffer->dispose();
        ASSERT_EQ(telemetry->metrics().size(), before + 1);
        const auto sent = telemetry->metrics().back();
        EXPECT_STREQ(sent.name, ".3d.as.VertexBuffer.dispose");
    });
}

}  // namespace
}  // namespace player_script_testing
