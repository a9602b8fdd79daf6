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
        private static function assert(condition:Boolean):Boolean;
    }
    public function top():Boolean {
        function (receiver:int):uint;
    }
    public function forwards(a:* = undefined, b:* = undefined):Number { arguments; }
})");
    ASSERT_TRUE(run.block.has_value()) << run.errors;
    const std::string& header = run.block->glueHeader;
    const struct {
        const char* name;
        const char* declaration;
    } cases[] = {
        {"every form, the rest values, a parameter renamed off the fixed names",
         "Nerith::TaggedValue f(Nerith::ScriptInstance* receiver, std::int32_t a, std::uint32_t b, bool c, "
         "double d, Nerith::String* e, Nerith::Namespace* g, Nerith::TaggedValue h, Nerith::TaggedValue i, "
         "Nerith::ScriptInstance* j, Nerith::ScriptInstance* env_, Nerith::TaggedValue* rest, "
         "std::uint32_t restCount, Nerith::MethodEnv* env);"},
        {"a getter's result", "double get_n(Nerith::ScriptInstance* receiver, Nerith::MethodEnv* env);"},
        {"a static method runs on the class object",
         "Nerith::String* static_s(Nerith::ScriptInstance* receiver, Nerith::ScriptInstance* x, "
         "Nerith::MethodEnv* env);"},
        {"a prefixed name that spells a keyword is escaped",
         "bool static_assert_(Nerith::ScriptInstance* receiver, bool condition, Nerith::MethodEnv* env);"},
        {"an inner function runs on any value",
         "std::uint32_t top_function1(Nerith::TaggedValue receiver, std::int32_t receiver_, "
         "Nerith::MethodEnv* env);"},
        {"a body that takes 'arguments' gets the actual argument list",
         "double forwards(Nerith::ScriptInstance* receiver, Nerith::TaggedValue a, Nerith::TaggedValue b, "
         "Nerith::TaggedValue* arguments, std::uint32_t argumentCount, Nerith::MethodEnv* env);"},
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

// Which object each thunk runs its handler on, and one thunk per signature.
TEST(GlueOutput, ThunksFindTheObjectTheHandlerRunsOn) {
    AbcTest::TestRun run = AbcTest::runDeclarations(R"(package {
    [native(class="BoxClass", instance="BoxObject")]
    public class Box {
        public native function grow(by:Number):void;
        public native function shrink(by:Number):void;
        public static native function make(size:int):Box;
    }
    [native(class="ValueClass", instance="double")]
    public final class Value {
        public native function half():Number;
    }
    [native("Toplevel::check")]
    public native function check(text:String, ...rest):Boolean;
    public function compiled(a:int):uint;
})",
                                                    "library\nnative-namespace Engine\n");
    ASSERT_TRUE(run.block.has_value()) << run.errors;
    const std::string& source = run.block->glueSource;
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"an engine instance runs on the receiver",
         "(Nerith::nativeArgumentAs<::Engine::BoxObject*>(args[0])->*handler)(Nerith::nativeArgumentAs<"
         "double>(args["
         "1]));"},
        {"a static method runs on the class object",
         "return Nerith::nativeResultWord((Nerith::nativeArgumentAs<::Engine::BoxClass*>(args[0])->*handler)("
         "Nerith::nativeArgumentAs<std::int32_t>(args[1])));"},
        {"a method of a class without engine instance runs on its class object, the receiver first",
         "(static_cast<::Engine::ValueClass*>(Nerith::nativeDeclaringClassObject(env))->*handler)(Nerith::"
         "nativeArgumentAs<Nerith::ScriptInstance*>(args[0]))"},
        {"a package function runs on the toplevel, the rest after its parameters",
         "(static_cast<::Engine::Toplevel*>(Nerith::nativeToplevelObject(env))->*handler)(Nerith::"
         "nativeArgumentAs<"
         "Nerith::String*>(args[1]), Nerith::nativeRestArguments(args, 1), Nerith::nativeRestCount(argc, "
         "1))"},
        {"an invoker calls the compiled function with the environment last",
         "return "
         "Nerith::nativeResultWord(function(Nerith::nativeArgumentAs<Nerith::ScriptInstance*>(args[0]), "
         "Nerith::nativeArgumentAs<std::int32_t>(args[1]), env));"},
    };
    for (const auto& [name, text] : cases) {
        EXPECT_NE(source.find(text), std::string::npos) << name << "\n" << source;
    }
    // grow and shrink share a thunk: the name after the last '&' of their entries.
    auto thunkOf = [&](const char* handler) {
        const std::string entry = lineWith(source, handler);
        const size_t at = entry.rfind('&') + 1;
        return entry.substr(at, entry.find(',', at) - at);
    };
    EXPECT_EQ(thunkOf("&::Engine::BoxObject::grow"), thunkOf("&::Engine::BoxObject::shrink"));
    EXPECT_NE(thunkOf("&::Engine::BoxObject::grow"), thunkOf("&::Engine::ValueClass::half"));
}

TEST(GlueOutput, OnlyLibraryBlocksNameEngineClasses) {
    for (const char* line : {"native-namespace Engine\n", "native-include \"engine/Engine.h\"\n"}) {
        AbcTest::TestRun run = AbcTest::runDeclarations("package {\n  public class A {}\n}\n", line);
        EXPECT_FALSE(run.block.has_value()) << line;
        EXPECT_NE(run.errors.find("only for library blocks"), std::string::npos) << run.errors;
    }
}

}  // namespace
