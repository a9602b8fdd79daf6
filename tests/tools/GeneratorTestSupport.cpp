#include "GeneratorTestSupport.h"

namespace AbcTest {

namespace {

constexpr const char* kCoreManifest = R"(block MiniCore
identifier "test.minicore"
library
file Core.as
)";

constexpr const char* kCoreDeclarations = R"(package {
    [native(class="ObjectClass")]
    public dynamic class Object {
        public function Object();
    }
    [native(class="ClassClass", instance="ClassClosure")]
    public dynamic class Class {}
    [native(class="FunctionClass", instance="FunctionObject")]
    public dynamic class Function {}
    [native(class="NamespaceClass", instance="Namespace")]
    public final class Namespace {}
    [native(class="BooleanClass", instance="bool")]
    public final class Boolean {}
    [native(class="NumberClass", instance="double")]
    public final class Number {}
    [native(class="IntClass", instance="int32_t")]
    public final class int {}
    [native(class="UIntClass", instance="uint32_t")]
    public final class uint {}
    [native(class="StringClass", instance="String")]
    public final class String {}
    [native(class="ArrayClass", instance="ArrayObject")]
    public dynamic class Array {}
    public namespace AS3 = "http://test/AS3";
}
package __AS3__.vec {
    [native(class="VectorClass", instance="ObjectVectorObject")]
    public final dynamic class Vector {}
}
)";

}  // namespace

TestRun runGenerator(const TestBlock& block) {
    AbcGen::MemorySourceProvider provider;
    provider.add("core/MiniCore.manifest", kCoreManifest);
    provider.add("core/Core.as", kCoreDeclarations);
    std::string manifest = "block Test\nidentifier \"test.block\"\nreference core/MiniCore.manifest\n";
    manifest += block.manifestExtra;
    for (const auto& [name, text] : block.files) {
        if (name.ends_with(".as")) {
            manifest += "file " + name + "\n";
        }
        provider.add(name, text);
    }
    if (!block.files.contains("Block.manifest")) {
        provider.add("Block.manifest", manifest);
    }

    TestRun run;
    AbcGen::Diagnostics diagnostics;
    run.block = AbcGen::generateBlock("Block.manifest", provider, diagnostics);
    run.errors = diagnostics.report();
    if (run.block) {
        run.decoded = readBlock(run.block->abc, run.decodeError);
    }
    return run;
}

TestRun runDeclarations(const std::string& declarations, const std::string& manifestExtra) {
    TestBlock block;
    block.files["Test.as"] = declarations;
    block.manifestExtra = manifestExtra;
    return runGenerator(block);
}

}  // namespace AbcTest
