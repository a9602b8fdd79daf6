// The glue text for blocks held in memory: the compiled-function signatures
// in the calling form's native types, and the flags of the native class
// table. Whether the glue compiles and links is GlueLinkTest's and the
// build's concern.
#include <gtest/gtest.h>

#include "GeneratorTestSupport.h"

namespace {

std::string lineWith(const std::string& text, const std::string& part) {
    size_t at = text.find(part);
    if (at == std::string::npos) {
        return "";
    }
    size_t begin = text.rfind('\n', at) + 1;
    return text.substr(begin, text.find('\n', at) - begin);
}

TEST(GlueOutput, CompiledFunctionsTakeTheNativeFormsOfTheirDeclaredTypes) {
    AbcTest::TestRun run = AbcTest::runDeclarations(R"(package {
    public class A {
        public function f(a:int, b:uint, c:Boolean, d:Number, e:String, g:Namespace, h:Object, i:*, j:A,
                          env:Array, ...more):void;
        public function get n():Number;
        public static function s(x:Vector.<int>):String;
    }
    public function top():Boolean {
        function (receiver:int):uint;
    }
})");
    ASSERT_TRUE(run.block.has_value()) << run.errors;
    const std::string& header = run.block->glueHeader;
    const struct {
        const char* name;
        const char* declaration;
    } cases[] = {
        {"every form, the rest values, a parameter renamed off the fixed names",
         "Nerith::TaggedValue f(Nerith::ScriptObject* receiver, std::int32_t a, std::uint32_t b, bool c, "
         "double d, Nerith::String* e, Nerith::Namespace* g, Nerith::TaggedValue h, Nerith::TaggedValue i, "
         "Nerith::ScriptObject* j, Nerith::ScriptObject* env_, Nerith::TaggedValue* rest, "
         "std::uint32_t restCount, Nerith::MethodEnv* env);"},
        {"a getter's result", "double get_n(Nerith::ScriptObject* receiver, Nerith::MethodEnv* env);"},
        {"a static method runs on the class object",
         "Nerith::String* static_s(Nerith::ScriptObject* receiver, Nerith::ScriptObject* x, "
         "Nerith::MethodEnv* env);"},
        {"an inner function runs on any value",
         "std::uint32_t top_function1(Nerith::TaggedValue receiver, std::int32_t receiver_, "
         "Nerith::MethodEnv* env);"},
    };
    for (const auto& [name, declaration] : cases) {
        EXPECT_NE(header.find(declaration), std::string::npos) << name << "\n" << header;
    }
}

TEST(GlueOutput, NativeClassFlagsFollowTheClassMetadata) {
    AbcTest::TestRun run = AbcTest::runDeclarations(R"(package {
    [native(class="PlainClass", instance="PlainObject")]
    public class Plain {}
    [native(class="FlaggedClass", instance="FlaggedObject", construct="override", extend="block",
            subclasses="plain")]
    public class Flagged {}
})",
                                                    "library\nnative-namespace Engine\n");
    ASSERT_TRUE(run.block.has_value()) << run.errors;
    const std::string& source = run.block->glueSource;
    EXPECT_EQ(lineWith(source, "&::Engine::PlainClass::createClassClosure"),
              "    {&::Engine::PlainClass::createClassClosure, 0, sizeof(::Engine::PlainClass), 0, "
              "sizeof(::Engine::PlainObject), 0, 0, 0, 0},");
    EXPECT_EQ(lineWith(source, "&::Engine::FlaggedClass::createClassClosure"),
              "    {&::Engine::FlaggedClass::createClassClosure, 1, sizeof(::Engine::FlaggedClass), 0, "
              "sizeof(::Engine::FlaggedObject), 0, 1, 1, 1},");
}

TEST(GlueOutput, OnlyLibraryBlocksNameEngineClasses) {
    for (const char* line : {"native-namespace Engine\n", "native-include \"engine/Engine.h\"\n"}) {
        AbcTest::TestRun run = AbcTest::runDeclarations("package {\n  public class A {}\n}\n", line);
        EXPECT_FALSE(run.block.has_value()) << line;
        EXPECT_NE(run.errors.find("only for library blocks"), std::string::npos) << run.errors;
    }
}

}  // namespace
