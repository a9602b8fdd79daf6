// The manifest's `pending-bodies`: the glue defines the compiled functions
// of the classes and scripts it names as bodies that raise Error 1001 with
// the method's name, except their class and script initializers, which
// must be written; names that are no class or script of the block are
// errors.
#include <gtest/gtest.h>

#include "GeneratorTestSupport.h"

namespace {

// A library block, for its native method.
const char* const kDeclarations = R"(package {
    public class Pending {
        public function Pending(a:int = 0);
        public function run(x:String, ...rest):Number;
        public function get size():uint;
        public static function make():Pending;
        [native("Engine::fast")] public native function fast():void;
        static initializer {
            function helper():Boolean;
        }
    }
    public class Written {
        public function Written();
        public function go():void;
    }
    public function tool(n:int):int {
        function (v:*):*;
    }
}
initializer {
    function setup():void;
}
)";

// The definition that starts with `head`, up to its closing brace.
std::string definition(const std::string& source, const std::string& head) {
    size_t at = source.find(head);
    if (at == std::string::npos) {
        return "";
    }
    return source.substr(at, source.find("\n}\n", at) + 2 - at);
}

TEST(PendingBodies, ListedClassesAndScriptsGetBodiesThatRaiseNotImplemented) {
    AbcTest::TestRun run =
        AbcTest::runDeclarations(kDeclarations, "library\npending-bodies Pending Test.as\n");
    ASSERT_TRUE(run.block.has_value()) << run.errors;
    const std::string& source = run.block->glueSource;
    const struct {
        const char* head;
        const char* name;
    } pending[] = {
        {"Nerith::TaggedValue Compiled::Pending::constructor(Nerith::ScriptInstance*, std::int32_t, "
         "Nerith::MethodEnv* env) {",
         "\"Pending\""},
        {"double Compiled::Pending::run(Nerith::ScriptInstance*, Nerith::String*, Nerith::TaggedValue*, "
         "std::uint32_t, Nerith::MethodEnv* env) {",
         "\"Pending/run\""},
        {"std::uint32_t Compiled::Pending::get_size(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {",
         "\"Pending/get size\""},
        {"Nerith::ScriptInstance* Compiled::Pending::static_make(Nerith::ScriptInstance*, Nerith::MethodEnv* "
         "env) {",
         "\"Pending.make\""},
        {"bool Compiled::Pending::classInitializer_helper(Nerith::TaggedValue, Nerith::MethodEnv* env) {",
         "\"Pending$cinit/helper\""},
        {"std::int32_t Compiled::Script_Test::tool(Nerith::ScriptInstance*, std::int32_t, Nerith::MethodEnv* "
         "env) {",
         "\"tool\""},
        {"Nerith::TaggedValue Compiled::Script_Test::tool_function1(", "\"tool/<anonymous>\""},
        {"Nerith::TaggedValue Compiled::Script_Test::scriptInitializer_setup(", "\"Test.as$init/setup\""},
    };
    for (const auto& [head, name] : pending) {
        std::string body = definition(source, head);
        ASSERT_FALSE(body.empty()) << head << "\n" << source;
        EXPECT_NE(body.find(std::string("compiledBodyPending(env, ") + name + ");"), std::string::npos)
            << body;
    }
    // The VM raises the error (CoreLibraryBodiesPendingTest runs it).
    EXPECT_NE(source.find("#include \"vm/exec/CompiledBodyPending.h\""), std::string::npos);
    // Initializers, natives and the classes not listed are left to their
    // definitions by hand.
    for (const char* written :
         {"Compiled::Pending::classInitializer(", "Compiled::Script_Test::scriptInitializer(",
          "Compiled::Written::", "Compiled::Pending::fast("}) {
        EXPECT_EQ(source.find(std::string(" ") + written), std::string::npos) << written;
    }
    // The compiled-function table says which functions are pending.
    EXPECT_NE(source.find("&Compiled::Pending::run),  // "), std::string::npos);
    EXPECT_NE(definition(source, "const Nerith::AotCompiledFunction kCompiledFunctions")
                  .find("Pending/run (pending)"),
              std::string::npos);
}

TEST(PendingBodies, WithoutTheDirectiveTheGlueDefinesNoBody) {
    AbcTest::TestRun run = AbcTest::runDeclarations(kDeclarations, "library\n");
    ASSERT_TRUE(run.block.has_value()) << run.errors;
    EXPECT_EQ(run.block->glueSource.find("compiledBodyPending"), std::string::npos);
    EXPECT_EQ(run.block->glueSource.find("(pending)"), std::string::npos);
}

TEST(PendingBodies, NamesThatAreNoClassOrScriptOfTheBlockAreErrors) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"pending-bodies Missing\n", "'pending-bodies' names no class of the block: 'Missing'"},
        {"pending-bodies Other.as\n", "'pending-bodies' names no script of the block:"},
        // A class of a referenced block is not the block's own.
        {"pending-bodies Object\n", "'pending-bodies' names no class of the block: 'Object'"},
        {"pending-bodies\n", "'pending-bodies' takes one or more class or script names"},
    };
    for (const auto& [line, error] : cases) {
        AbcTest::TestRun run = AbcTest::runDeclarations(kDeclarations, std::string("library\n") + line);
        EXPECT_FALSE(run.block.has_value()) << line;
        EXPECT_NE(run.errors.find(error), std::string::npos) << line << run.errors;
    }
}

}  // namespace
