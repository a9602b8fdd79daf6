// The shader classes run: ShaderJob's checks, and jobs, with a test
// compiler that reads the byte code as instruction records, computed by the
// workers and copied into bitmaps, byte arrays and number vectors.
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/filters/FilterList.h"
#include "display/filters/ShaderFilter.h"
#include "display/shader/ShaderCompiler.h"
#include "display/shader/ShaderJobManager.h"
#include "display/shader/ShaderObjects.h"
#include "display/shader/ShaderPaintJob.h"
#include "memory/GC.h"
#include "platform/ios/system/BackgroundThread.h"
#include "player/CorePlayer.h"
#include "render/software/BackgroundRenderThreads.h"
#include "render/software/RColor.h"
#include "render/software/RenderHost.h"
#include "tests/RealTimeWait.h"
#include "tests/player/script/bitmapdata/BitmapDataTestSupport.h"
#include "tests/render/shader/support/ShaderProgramBuilder.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/RenderScene.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

// Byte code read as 20-byte instruction records.
CompiledShaderRef compileRecords(const uint8_t* bytes, size_t length, bool, int32_t) {
    if (length < sizeof(ShaderInstruction))
        return nullptr;
    auto shader = std::make_shared<CompiledShader>();
    shader->program.resize(length / sizeof(ShaderInstruction));
    std::memcpy(shader->program.data(), bytes, shader->program.size() * sizeof(ShaderInstruction));
    return shader;
}

// Installs the record compiler for one test and 16 workers for its players.
class ShaderJobTest : public EventTest {
protected:
    void SetUp() override {
        EventTest::SetUp();
        PlayerScript::installShaderCompilerForTests(compileRecords);
        ShaderJobManager::setThreadCountForTests(16);
    }
    void TearDown() override {
        PlayerScript::installShaderCompilerForTests(nullptr);
        ShaderJobManager::setThreadCountForTests(0);
        EventTest::TearDown();
    }
};

// Script objects of shaders and jobs in one scene.
struct ShaderScript : BitmapScript {
    void set(Nerith::ScriptInstance* target, const char* name, Nerith::TaggedValue value) {
        scene.toplevel->setPublicProperty(target->toValue(), scene.core.internCString(name), value);
    }
    Nerith::ScriptInstance* byteArray(const std::vector<uint8_t>& bytes) {
        auto* array = static_cast<Nerith::ByteArrayObject*>(
            scene.toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments());
        if (!bytes.empty())
            array->store().write(bytes.data(), uint32_t(bytes.size()));
        scene.keep(array);
        return array;
    }
    // A Shader of the program's records (header channel count `channels`).
    Nerith::ScriptInstance* shader(const ShaderProgramBuilder& builder, uint32_t channels = 4) {
        std::vector<ShaderInstruction> program = builder.build();
        program[0].rhs = channels;
        std::vector<uint8_t> bytes(program.size() * sizeof(ShaderInstruction));
        std::memcpy(bytes.data(), program.data(), bytes.size());
        Nerith::ScriptInstance* made = scene.construct(BitmapAbc::Shader::kClassId, {byteArray(bytes)->toValue()});
        return made;
    }
    Nerith::ScriptInstance* job(Nerith::ScriptInstance* shader, Nerith::TaggedValue target, int32_t width = 0,
                                int32_t height = 0) {
        return scene.construct(BitmapAbc::ShaderJob::kClassId,
                               {shader != nullptr ? shader->toValue() : Nerith::kNullObjectValue, target,
                                integer(width), integer(height)});
    }
    // Idle passes until the queue is empty (bounded by time).
    void pollUntilFinished() {
        ShaderJobManager* manager = scene.core.player()->shaderJobManager();
        for (RealTimeWait wait; wait.next() && !manager->workers().empty();)
            manager->poll();
        EXPECT_TRUE(manager->workers().empty());
    }
};

// red, green, blue, alpha = 0.2, 0.4, 0.6, 1.0 everywhere.
ShaderProgramBuilder constantColour() {
    ShaderProgramBuilder b;
    b.constant(4, 0.2f).constant(5, 0.4f).constant(6, 0.6f).constant(7, 1.0f).store(4).endGroup();
    return b;
}

TEST_F(ShaderJobTest, ScriptSettersCheckTheirValues) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        ShaderScript s{{scene}};
        Nerith::ScriptInstance* shader = scene.construct(BitmapAbc::Shader::kClassId, {});
        Nerith::ScriptInstance* input = scene.construct(BitmapAbc::ShaderInput::kClassId, {});
        struct {
            const char* what;
            Nerith::TaggedValue value;
            int32_t raised;
        } inputs[] = {
            {"a Point", s.point(1, 2)->toValue(), 2004},
            {"null", Nerith::kNullObjectValue, 2004},
            {"a BitmapData", s.bitmap(1, 1)->toValue(), -1},
            {"a ByteArray", s.byteArray({})->toValue(), -1},
        };
        for (const auto& c : inputs) {
            const Raised r = raised(scene.core, [&] { s.set(input, "input", c.value); });
            EXPECT_EQ(r.id, c.raised) << c.what;
        }
        EXPECT_EQ(Nerith::scriptObjectOf(scene.property(input, "input"))->toValue(), inputs[3].value);
        struct {
            const char* hint;
            int32_t raised;
            const char* reads;
        } hints[] = {{"fast", -1, "fast"}, {"FAST", 2004, "fast"}, {"full", -1, "full"}, {"", 2004, "full"}};
        for (const auto& c : hints) {
            const Raised r = raised(scene.core, [&] { s.set(shader, "precisionHint", scene.string(c.hint)); });
            EXPECT_EQ(r.id, c.raised) << c.hint;
            EXPECT_EQ(text(scene.core.valueToString(scene.property(shader, "precisionHint"))), c.reads) << c.hint;
        }
    });
}

TEST_F(ShaderJobTest, StartChecksTheJobInOrder) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        ShaderScript s{{scene}};
        Nerith::ScriptInstance* good = s.shader(constantColour());
        Nerith::ScriptInstance* noData = scene.construct(BitmapAbc::Shader::kClassId, {});
        Nerith::ScriptInstance* noProgram =
            scene.construct(BitmapAbc::Shader::kClassId, {s.byteArray({1, 2, 3})->toValue()});
        Nerith::ScriptInstance* numbers =
            scene.toplevel->builtinClass(Nerith::kBuiltinClassVectorDouble)->constructNoArguments();
        scene.keep(numbers);
        struct {
            const char* what;
            Nerith::ScriptInstance* shader;
            Nerith::TaggedValue target;
            int32_t width, height;
            int32_t raised;
            const char* named;
        } cases[] = {
            {"no shader", nullptr, s.bitmap(2, 2)->toValue(), 0, 0, 2007, "shader"},
            {"no data", noData, s.bitmap(2, 2)->toValue(), 0, 0, 2171, ""},
            {"null target", good, Nerith::kNullObjectValue, 4, 4, 2007, "target"},
            {"a String target", good, scene.string("pixels"), 4, 4, 2004, ""},
            {"a byte array of width 0", good, s.byteArray({})->toValue(), 0, 4, 2004, ""},
            {"no program", noProgram, s.bitmap(2, 2)->toValue(), 0, 0, 2004, ""},
            {"longer than a vector can be", good, numbers->toValue(), 8191, 8191, 1000, ""},
            {"above 8191", good, s.byteArray({})->toValue(), 8192, 1, 1000, ""},
        };
        for (const auto& c : cases) {
            Nerith::ScriptInstance* job = s.job(c.shader, c.target, c.width, c.height);
            const Raised r = s.raisedByCall(job, "start");
            EXPECT_EQ(r.id, c.raised) << c.what;
            EXPECT_NE(r.message.find(c.named), std::string::npos) << c.what << ": " << r.message;
        }
        // A job that failed stays startable; a started one is not.
        Nerith::ScriptInstance* bitmap = s.bitmap(3, 2, true, 0);
        Nerith::ScriptInstance* job = s.job(noProgram, bitmap->toValue());
        EXPECT_EQ(s.raisedByCall(job, "start").id, 2004);
        s.set(job, "shader", good->toValue());
        EXPECT_EQ(s.raisedByCall(job, "start", {BitmapScript::boolean(true)}).id, -1);
        EXPECT_TRUE(Nerith::isNull(scene.property(job, "target")));
        EXPECT_EQ(s.raisedByCall(job, "start").id, 2172);
        EXPECT_EQ(BitmapScript::stored(static_cast<PlayerScript::BitmapDataObject*>(bitmap), 2, 1), 0xFF336699u);
        EXPECT_EQ(s.numberOf(scene.property(job, "progress")), 1.0);
    });
}

TEST_F(ShaderJobTest, AsynchronousJobsCompleteWithTheirTargetAndCancelledOnesStaySilent) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        ShaderScript s{{scene}};
        Nerith::ScriptInstance* shader = s.shader(constantColour());
        auto* bitmap = s.bitmap(512, 512, true, 0);
        Nerith::ScriptInstance* job = s.job(shader, bitmap->toValue());
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* recorder = scene.newRecorder("job", log);
        scene.listen(job, "complete", scene.method(recorder, "recordAndKeep"));
        auto* untouched = s.bitmap(8, 8, true, 0);
        Nerith::ScriptInstance* cancelled = s.job(shader, untouched->toValue());
        scene.listen(cancelled, "complete", scene.method(recorder, "recordAndKeep"));
        s.call(job, "start");
        s.call(cancelled, "start");
        s.call(cancelled, "cancel");
        s.pollUntilFinished();
        EXPECT_EQ(scene.entries(log), (std::vector<std::string>{"job@2"}));
        Nerith::ScriptInstance* event = Nerith::scriptObjectOf(scene.property(recorder, "last"));
        EXPECT_EQ(scene.property(event, "bitmapData"), bitmap->toValue());
        EXPECT_TRUE(Nerith::isNull(scene.property(event, "byteArray")));
        EXPECT_TRUE(Nerith::isNull(scene.property(event, "vector")));
        for (auto [x, y] : {std::pair{0, 0}, {511, 0}, {0, 511}, {511, 511}, {250, 300}})
            EXPECT_EQ(BitmapScript::stored(bitmap, x, y), 0xFF336699u) << x << "," << y;
        EXPECT_EQ(BitmapScript::stored(untouched, 0, 0), 0u);
    });
}

TEST_F(ShaderJobTest, ASynchronousStartFinishesEarlierJobsWithoutEvents) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        ShaderScript s{{scene}};
        Nerith::ScriptInstance* shader = s.shader(constantColour());
        auto* first = s.bitmap(64, 3, true, 0);
        auto* second = s.bitmap(5, 70, true, 0);
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* early = s.job(shader, first->toValue());
        scene.listen(early, "complete", scene.newLogger(log));
        Nerith::ScriptInstance* late = s.job(shader, second->toValue());
        scene.listen(late, "complete", scene.newLogger(log));
        s.call(early, "start");
        s.call(late, "start", {BitmapScript::boolean(true)});
        EXPECT_EQ(BitmapScript::stored(first, 63, 2), 0xFF336699u);
        EXPECT_EQ(BitmapScript::stored(second, 4, 69), 0xFF336699u);
        s.pollUntilFinished();
        EXPECT_TRUE(scene.entries(log).empty());
    });
}

TEST_F(ShaderJobTest, ByteArrayAndVectorTargetsTakeFloatsOfTheOutputChannels) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        ShaderScript s{{scene}};
        // Three channels: x and y of the pixel centre, and 7.
        ShaderProgramBuilder b;
        b.coordX(4, 0).coordY(5, 0).constant(6, 7.0f).store(4).endGroup();
        Nerith::ScriptInstance* shader = s.shader(b, 3);
        Nerith::ScriptInstance* bytes = s.byteArray({});
        Nerith::ScriptInstance* vector = scene.toplevel->builtinClass(Nerith::kBuiltinClassVectorDouble)->constructNoArguments();
        scene.keep(vector);
        for (Nerith::ScriptInstance* target : {bytes, vector})
            s.call(s.job(shader, target->toValue(), 5, 2), "start", {BitmapScript::boolean(true)});
        Nerith::ByteArray& store = static_cast<Nerith::ByteArrayObject*>(bytes)->store();
        ASSERT_EQ(store.length(), 4u * 3 * 5 * 2);
        EXPECT_EQ(store.position(), 0u);
        auto* numbers = static_cast<Nerith::DoubleVectorObject*>(vector);
        ASSERT_EQ(numbers->getLength(), 3u * 5 * 2);
        for (uint32_t y = 0; y < 2; y++)
            for (uint32_t x = 0; x < 5; x++) {
                const uint32_t at = (y * 5 + x) * 3;
                const double expected[3] = {x + 0.5, y + 0.5, 7.0};
                for (uint32_t c = 0; c < 3; c++) {
                    uint32_t bits;  // big-endian, the byte array's default
                    std::memcpy(&bits, store.bytes() + 4 * (at + c), 4);
                    EXPECT_EQ(std::bit_cast<float>(__builtin_bswap32(bits)), expected[c]) << x << "," << y;
                    EXPECT_EQ(numbers->elementAt(at + c), expected[c]) << x << "," << y;
                }
            }
    });
}

// The ShaderFilter class: its checks, its margins through the script
// accessors, and its program reaching the copy a display object's list
// draws.
TEST_F(ShaderJobTest, ShaderFilterChecksItsValuesAndGrowsTheBounds) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        ShaderScript s{{scene}};
        Nerith::ScriptInstance* filter = scene.construct(BitmapAbc::ShaderFilter::kClassId, {});
        Nerith::ScriptInstance* noData = scene.construct(BitmapAbc::Shader::kClassId, {});
        struct {
            const char* what;
            const char* property;
            Nerith::TaggedValue value;
            int32_t raised;
        } sets[] = {
            {"a null shader", "shader", Nerith::kNullObjectValue, 2007},
            {"a shader without data", "shader", noData->toValue(), 2171},
            {"a negative width", "_extendBy", s.rect(0, 0, -5, 0)->toValue(), 2006},
            {"a negative top", "_extendBy", s.rect(0, -1, 5, 3)->toValue(), 2006},
            {"left", "leftExtension", s.integer(10), -1},
            {"top", "topExtension", s.integer(5), -1},
        };
        for (const auto& c : sets) {
            const Raised r = raised(scene.core, [&] { s.set(filter, c.property, c.value); });
            EXPECT_EQ(r.id, c.raised) << c.what;
        }
        const char* edges[][2] = {{"leftExtension", "10"}, {"topExtension", "5"}, {"rightExtension", "0"},
                                  {"bottomExtension", "0"}};
        for (const auto& e : edges)
            EXPECT_EQ(text(scene.core.valueToString(scene.property(filter, e[0]))), e[1]) << e[0];
        EXPECT_TRUE(Nerith::isNullOrUndefined(s.call(filter, "clone")));

        s.set(filter, "shader", s.shader(constantColour())->toValue());
        PlayerScript::DisplayObject* shown = scene.newDisplayObject(BitmapAbc::Sprite::kClassId);
        Nerith::ScriptInstance* list = scene.newLog();
        list->setIndexedProperty(0, filter->toValue());
        s.set(shown, "filters", list->toValue());
        const FilterList* filters = shown->node()->filters();
        ASSERT_NE(filters, nullptr);
        const auto* drawn = static_cast<const ShaderFilter*>(filters->head());
        ASSERT_NE(drawn, nullptr);
        EXPECT_TRUE(drawn->hasProgram());
        const SRECT object{0, 100, 0, 100};
        SRECT bounds;
        drawn->calcBounds(object, object, bounds, 1, {});
        EXPECT_EQ(bounds.xmin, -10);
        EXPECT_EQ(bounds.ymin, -5);
        EXPECT_EQ(bounds.xmax, 100);
        EXPECT_EQ(bounds.ymax, 100);
        // Read back, the list's filter is a ShaderFilter with the margins.
        Nerith::ScriptInstance* readBack =
            Nerith::scriptObjectOf(Nerith::scriptObjectOf(scene.property(shown, "filters"))->getIndexedProperty(0));
        EXPECT_EQ(text(scene.core.valueToString(scene.property(readBack, "leftExtension"))), "10");
    });
}

// A display object's shader filter read back names its Shader again, kept
// by the list through a collection, and the list read back goes on again
// with its program and margins.
TEST_F(ShaderJobTest, AShaderFilterListReadBackGoesBackOn) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ShaderScript s{{scene}};
        Nerith::ScriptInstance* shader = s.shader(constantColour());
        Nerith::ScriptInstance* filter = scene.construct(BitmapAbc::ShaderFilter::kClassId, {shader->toValue()});
        s.set(filter, "leftExtension", s.integer(4));
        PlayerScript::DisplayObject* shown = scene.newDisplayObject(BitmapAbc::Sprite::kClassId);
        Nerith::ScriptInstance* list = scene.newLog();
        list->setIndexedProperty(0, filter->toValue());
        s.set(shown, "filters", list->toValue());
        scene.core.gc()->collect();
        for (int round = 0; round < 2; round++) {
            SCOPED_TRACE(round);
            const Nerith::TaggedValue readBack = scene.property(shown, "filters");
            Nerith::ScriptInstance* copy = Nerith::scriptObjectOf(Nerith::scriptObjectOf(readBack)->getIndexedProperty(0));
            ASSERT_NE(copy, filter);
            EXPECT_EQ(Nerith::scriptObjectOf(scene.property(copy, "shader")), shader);
            EXPECT_EQ(text(scene.core.valueToString(scene.property(copy, "leftExtension"))), "4");
            EXPECT_EQ(raised(scene.core, [&] { s.set(shown, "filters", readBack); }).id, -1);
            const auto* drawn = static_cast<const ShaderFilter*>(shown->node()->filters()->head());
            ASSERT_NE(drawn, nullptr);
            EXPECT_TRUE(drawn->hasProgram());
            EXPECT_EQ(drawn->shader(), shader);
            EXPECT_EQ(drawn->leftExtension, 4);
        }
    });
}

// Without a compiler content's shaders yield no program: the filter cannot
// go on a display object.
TEST_F(EventTest, ProgramlessShaderFilterOnADisplayObjectRaises2004) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        ShaderScript s{{scene}};
        Nerith::ScriptInstance* shader = s.shader(constantColour());
        Nerith::ScriptInstance* filter = scene.construct(BitmapAbc::ShaderFilter::kClassId, {shader->toValue()});
        PlayerScript::DisplayObject* shown = scene.newDisplayObject(BitmapAbc::Sprite::kClassId);
        Nerith::ScriptInstance* list = scene.newLog();
        list->setIndexedProperty(0, filter->toValue());
        EXPECT_EQ(raised(scene.core, [&] { s.set(shown, "filters", list->toValue()); }).id, 2004);
    });
}

// blendShader's checks; a Shader with a program makes the blend mode
// "shader", one without (no compiler) leaves it.
TEST_F(EventTest, BlendShaderChecksItsShaderAndSetsTheModeOnlyWithAProgram) {
    for (bool withCompiler : {false, true}) {
        if (withCompiler)
            PlayerScript::installShaderCompilerForTests(compileRecords);
        withEvents(Debugger::kAttached, [&](EventScene& scene) {
            ShaderScript s{{scene}};
            PlayerScript::DisplayObject* shown = scene.newDisplayObject(BitmapAbc::Sprite::kClassId);
            struct {
                const char* what;
                Nerith::TaggedValue value;
                int32_t raised;
                const char* named;
            } sets[] = {
                {"null", Nerith::kNullObjectValue, 2007, "blendShader"},
                {"no data", scene.construct(BitmapAbc::Shader::kClassId, {})->toValue(), 2007, "data"},
                {"records", s.shader(constantColour())->toValue(), -1, ""},
            };
            for (const auto& c : sets) {
                const Raised r = raised(scene.core, [&] { s.set(shown, "blendShader", c.value); });
                EXPECT_EQ(r.id, c.raised) << c.what;
                EXPECT_NE(r.message.find(c.named), std::string::npos) << c.what << ": " << r.message;
            }
            EXPECT_EQ(text(scene.core.valueToString(scene.property(shown, "blendMode"))),
                      withCompiler ? "shader" : "normal");
            EXPECT_EQ(shown->blendShaderJob() != nullptr, withCompiler);
        });
    }
    PlayerScript::installShaderCompilerForTests(nullptr);
}

// A child with a blend shader is a mode-15 group: its pixels are what the
// program writes (a constant colour here), the pixels around it untouched.
TEST_F(ShaderJobTest, AShaderBlendGroupRunsTheProgram) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ShaderScript s{{scene}};
        PlayerScript::DisplayObject* holder = scene.newDisplayObject(BitmapAbc::Sprite::kClassId);
        PlayerScript::DisplayObject* child = scene.newDisplayObject(BitmapAbc::Sprite::kClassId);
        Nerith::ScriptInstance* graphics = Nerith::scriptObjectOf(scene.property(child, "graphics"));
        s.call(graphics, "beginFill", {s.uint(0xFF0000)});
        s.call(graphics, "drawRect", {s.number(0), s.number(0), s.number(6), s.number(3)});
        s.call(holder, "addChild", {child->toValue()});
        s.set(child, "blendShader", s.shader(constantColour())->toValue());
        PlayerScript::BitmapDataObject* bitmap = s.bitmap(8, 8, true, 0xFF000000);
        s.call(bitmap, "draw", {holder->toValue()});
        struct {
            int32_t x, y;
            uint32_t stored;
        } pixels[] = {{0, 0, 0xFF336699}, {5, 2, 0xFF336699}, {3, 1, 0xFF336699}, {6, 0, 0xFF000000},
                      {0, 3, 0xFF000000}};
        for (const auto& p : pixels)
            EXPECT_EQ(BitmapScript::stored(bitmap, p.x, p.y), p.stored) << p.x << ", " << p.y;
    });
}

// The fill job of a Shader's program, compiled through the test compiler.
std::unique_ptr<ShaderPaintJob> fillJob(ShaderScript& s, const ShaderProgramBuilder& program) {
    auto* shader = static_cast<PlayerScript::ShaderObject*>(s.shader(program));
    Nerith::ScriptInstance* data = Nerith::scriptObjectOf(s.scene.property(shader, "data"));
    return std::make_unique<ShaderPaintJob>(PlayerScript::compileShader(data, false, shader->precision()));
}

MATRIX identityFillMatrix() {
    MATRIX m;
    m.setIdentity(MatrixForm::Fixed);
    return m;
}

// A shader fill shows its program's colour where the shape is, nothing
// elsewhere.
TEST_F(ShaderJobTest, AShaderFillShowsItsProgramsColour) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ShaderScript s{{scene}};
        std::unique_ptr<ShaderPaintJob> job = fillJob(s, constantColour());
        RColor fill;
        fill.setShader(nullptr, job.get(), identityFillMatrix());
        EdgeList rect;
        rect.addRect(1, 7, 2, 5, &fill, kRuleEvenOdd);
        RenderHost host;
        PixelCanvas canvas(8, 8, kCanvasFormat8888);
        renderScene(host, canvas, {{rect.head(), &fill}}, {.aa = 1, .backgroundRgb = 0});
        for (int32_t y = 0; y < 8; y++)
            for (int32_t x = 0; x < 8; x++)
                EXPECT_EQ(canvas.pixel32(x, y), x >= 1 && x < 7 && y >= 2 && y < 5 ? 0xFF336699u : 0xFF000000u)
                    << x << ", " << y;
    });
}

// Bands run a fill's program on several threads, each in its own
// interpreter, to the bytes one thread paints.
TEST_F(ShaderJobTest, AShaderFillPaintsTheSameBytesInBands) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ShaderScript s{{scene}};
        // red, green = the fractions of x / 16 and y / 16; blue 0.5.
        ShaderProgramBuilder pattern;
        pattern.coordX(0, 0).coordY(1, 0).constant(2, 0.0625f);
        pattern.binary(kShaderMul, 3, 0, 2).unary(kShaderFract, 4, 3);
        pattern.binary(kShaderMul, 8, 1, 2).unary(kShaderFract, 5, 8);
        pattern.constant(6, 0.5f).constant(7, 1.0f).store(4).endGroup();
        std::unique_ptr<ShaderPaintJob> one = fillJob(s, pattern);
        std::unique_ptr<ShaderPaintJob> many = fillJob(s, pattern);
        RColor single, threaded;
        single.setShader(nullptr, one.get(), identityFillMatrix());
        threaded.setShader(nullptr, many.get(), identityFillMatrix());
        EdgeList a, b;
        a.addRect(0, 200, 0, 150, &single, kRuleEvenOdd);
        b.addRect(0, 200, 0, 150, &threaded, kRuleEvenOdd);
        BackgroundThreadManager manager{testCanvasLock(), 4};
        BackgroundRenderThreads pool{manager};
        const std::vector<uint8_t> alone = paintedBytes(200, 150, {{a.head(), &single}}, {.aa = 1}, {});
        const int started = pool.jobsStarted();
        const std::vector<uint8_t> banded =
            paintedBytes(200, 150, {{b.head(), &threaded}}, {.aa = 1}, {.pool = &pool});
        EXPECT_EQ(pool.jobsStarted(), started + 3);
        EXPECT_EQ(alone, banded);
        // Pixel (17, 40), centre (17.5, 40.5): red 0.09375, green 0.53125.
        const size_t at = size_t(40 * 200 + 17) * 4;
        EXPECT_EQ(alone[at + 2], 24);
        EXPECT_EQ(alone[at + 1], 135);
    });
}

// A drawing's shader fill runs its program through the fill's matrix where
// the shape is, a shader line style where the stroke is; a Shader without a
// program records nothing, leaving the open fill as it was.
TEST_F(ShaderJobTest, TheDrawingsShaderFillsRunTheirProgramWhereTheShapeIs) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ShaderScript s{{scene}};
        // red, green = (x + 0.5) / 255, (y + 0.5) / 255 at the program's
        // pixel centres; opaque.
        ShaderProgramBuilder centres;
        centres.coordX(0, 0).coordY(1, 0).constant(2, 0.5f).constant(3, 1.0f / 255.0f);
        centres.binary(kShaderAdd, 4, 0, 2).binary(kShaderAdd, 5, 1, 2).binary(kShaderMul, 4, 4, 3);
        centres.binary(kShaderMul, 5, 5, 3).constant(6, 0.0f).constant(7, 1.0f).store(4).endGroup();
        Nerith::ScriptInstance* mapped = s.shader(centres);
        Nerith::ScriptInstance* constant = s.shader(constantColour());
        PlayerScript::DisplayObject* holder = scene.newDisplayObject(BitmapAbc::Sprite::kClassId);
        PlayerScript::DisplayObject* child = scene.newDisplayObject(BitmapAbc::Sprite::kClassId);
        s.call(holder, "addChild", {child->toValue()});
        Nerith::ScriptInstance* graphics = Nerith::scriptObjectOf(scene.property(child, "graphics"));
        auto drawn = [&] {
            PlayerScript::BitmapDataObject* bitmap = s.bitmap(8, 8, false, 0xFF000000);
            s.call(bitmap, "draw", {holder->toValue()});
            return bitmap;
        };

        // The program's pixels are the shape's moved by (2, 1).
        Nerith::ScriptInstance* moved = scene.construct(
            BitmapAbc::Matrix::kClassId, {s.number(1), s.number(0), s.number(0), s.number(1), s.number(2), s.number(1)});
        s.call(graphics, "beginShaderFill", {mapped->toValue(), moved->toValue()});
        s.call(graphics, "drawRect", {s.number(1), s.number(2), s.number(6), s.number(3)});
        PlayerScript::BitmapDataObject* filled = drawn();
        for (int32_t y = 0; y < 8; y++)
            for (int32_t x = 0; x < 8; x++)
                EXPECT_EQ(BitmapScript::stored(filled, x, y),
                          x >= 1 && x < 7 && y >= 2 && y < 5 ? 0xFF000000u | uint32_t(x - 1) << 16 | uint32_t(y) << 8
                                                             : 0xFF000000u)
                    << x << ", " << y;

        // A shader line style paints where a solid line of its colour does,
        // whatever colour its line style had.
        auto line = [&](bool shaded) {
            s.call(graphics, "clear");
            s.call(graphics, "lineStyle", {s.number(2), s.uint(shaded ? 0xFF0000 : 0x336699)});
            if (shaded)
                s.call(graphics, "lineShaderStyle", {constant->toValue()});
            s.call(graphics, "moveTo", {s.number(1), s.number(4)});
            s.call(graphics, "lineTo", {s.number(6), s.number(4)});
            return drawn();
        };
        PlayerScript::BitmapDataObject* solid = line(false);
        PlayerScript::BitmapDataObject* stroked = line(true);
        int painted = 0;
        for (int32_t y = 0; y < 8; y++)
            for (int32_t x = 0; x < 8; x++) {
                EXPECT_EQ(BitmapScript::stored(stroked, x, y), BitmapScript::stored(solid, x, y)) << x << ", " << y;
                painted += BitmapScript::stored(stroked, x, y) == 0xFF336699u;
            }
        EXPECT_GT(painted, 0);

        PlayerScript::installShaderCompilerForTests(nullptr);
        s.call(graphics, "clear");
        s.call(graphics, "beginFill", {s.uint(0xFF0000)});
        s.call(graphics, "beginShaderFill", {constant->toValue()});
        s.call(graphics, "drawRect", {s.number(1), s.number(2), s.number(6), s.number(3)});
        EXPECT_EQ(BitmapScript::stored(drawn(), 3, 3), 0xFFFF0000u);
    });
}

}  // namespace
}  // namespace player_script_testing
