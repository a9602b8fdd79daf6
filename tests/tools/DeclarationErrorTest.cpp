// Malformed declarations are refused with the file and line of the fault, and
// no block is generated from them.
#include <gtest/gtest.h>

#include "GeneratorTestSupport.h"

namespace {

using AbcTest::runDeclarations;
using AbcTest::runGenerator;
using AbcTest::TestBlock;
using AbcTest::TestRun;

struct ErrorCase {
    const char* name;
    const char* declarations;  // the file Test.as
    int line;                  // where the error must be reported
    const char* message;       // a part of the message
    const char* manifestExtra = "";
};

void PrintTo(const ErrorCase& errorCase, std::ostream* out) {
    *out << errorCase.name;
}

class DeclarationErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(DeclarationErrorTest, IsReportedWithFileAndLine) {
    const ErrorCase& errorCase = GetParam();
    TestRun run = runDeclarations(errorCase.declarations, errorCase.manifestExtra);
    EXPECT_FALSE(run.block.has_value()) << "a block was generated";
    std::string where = "Test.as:" + std::to_string(errorCase.line) + ":";
    bool found = false;
    for (size_t at = run.errors.find(where); at != std::string::npos; at = run.errors.find(where, at + 1)) {
        size_t end = run.errors.find('\n', at);
        found = found || run.errors.substr(at, end - at).find(errorCase.message) != std::string::npos;
    }
    EXPECT_TRUE(found) << "expected " << where << " ... " << errorCase.message << "\ngot:\n" << run.errors;
}

// Syntax errors stop the parse of their file at the first one.
const ErrorCase kSyntaxErrors[] = {
    {"UnterminatedString", "package {\n  const A = \"abc;\n}\n", 2, "unterminated string"},
    {"MissingSemicolon", "package {\n  var a:int\n}\n", 3, "expected ';'"},
    {"RestNotLast", "package {\n  function f(...a, b):void;\n}\n", 2, "rest parameter must be the last"},
    {"RestWithDefault", "package {\n  function f(...a = 1):void;\n}\n", 2, "cannot have a default"},
    {"TwoNamespaceAttributes", "package {\n  public\n  private var a:int;\n}\n", 3,
     "more than one namespace"},
    {"AttributeTwice", "package {\n  class A {\n    static static var a:int;\n  }\n}\n", 3, "given twice"},
    {"ClassInsideClass", "package {\n  class A {\n    class B {}\n  }\n}\n", 3, "package level"},
    {"UnexpectedCharacter", "package {\n  var a:int = @;\n}\n", 2, "unexpected character '@'"},
    {"MalformedNumber", "package {\n  var a:int = 12abc;\n}\n", 2, "malformed number"},
    {"UnknownEscape", "package {\n  var a:String = \"\\q\";\n}\n", 2, "unknown escape"},
    {"LoneSurrogate", "package {\n  var a:String = \"\\uDC00\";\n}\n", 2, "lone low surrogate"},
    {"UnclosedPackage", "package {\n  var a:int;\n", 3, "closing the package"},
    {"TwoVariablesInOne", "package {\n  var a:int, b:int;\n}\n", 2, "one variable or constant per statement"},
    {"UnterminatedComment", "package {\n  /* never\n  closed\n}\n", 2, "unterminated comment"},
    {"NonConstantInitializer", "package {\n  var a:Object = new Object();\n}\n", 2,
     "expected a constant value"},
    {"StatementInBody", "package {\n  function f():void {\n    return;\n  }\n}\n", 3, "an inner function"},
    {"TwoActivations", "package {\n  function f():void {\n    activation {}\n    activation {}\n  }\n}\n", 4,
     "at most one activation"},
    {"TwoScriptInitializers", "initializer {}\ninitializer {}\n", 2, "at most one script initializer"},
    {"ArgumentsTwice", "package {\n  function f(a:*):void {\n    arguments;\n    arguments;\n  }\n}\n", 4,
     "'arguments' once"},
    {"ArgumentsWithoutSemicolon", "package {\n  function f(a:*):void {\n    arguments\n  }\n}\n", 4, "';'"},
    {"NamespaceWithoutUri", "package {\n  namespace N;\n}\n", 2, "namespace URI"},
};
INSTANTIATE_TEST_SUITE_P(Syntax, DeclarationErrorTest, testing::ValuesIn(kSyntaxErrors),
                         [](const auto& info) { return std::string(info.param.name); });

const ErrorCase kTypeErrors[] = {
    {"UnknownType", "package {\n  var a:Missing;\n}\n", 2, "unknown type 'Missing'"},
    {"ArgumentsWithTypedParameter", "package {\n  function f(a:*, b:int = 0):void {\n    arguments;\n  }\n}\n", 3,
     "only untyped parameters"},
    {"ArgumentsWithRest", "package {\n  function f(...more):void {\n    arguments;\n  }\n}\n", 3,
     "cannot also take 'arguments'"},
    {"UnknownQualifiedType", "package {\n  var a:zarvo.Missing;\n}\n", 2, "unknown type 'zarvo.Missing'"},
    {"NamespaceUsedAsType", "package {\n  var a:AS3;\n}\n", 2, "'AS3' is not a type"},
    {"VoidVariable", "package {\n  var a:void;\n}\n", 2, "void is only a return type"},
    {"VoidParameter", "package {\n  function f(a:void):void;\n}\n", 2, "void is only a return type"},
    {"TypeParameterOnArray", "package {\n  var a:Array.<int>;\n}\n", 2, "only Vector takes a type parameter"},
    {"UnknownImport", "package {\n  import zarvo.Missing;\n}\n", 2, "import of unknown definition"},
    {"UnknownPackageImport", "package {\n  import zarvo.nothing.*;\n}\n", 2, "import of unknown package"},
    {"Ambiguous",
     "package a {\n  public class Shared {}\n}\npackage b {\n  public class Shared {}\n}\n"
     "package {\n  import a.*;\n  import b.*;\n  var s:Shared;\n}\n",
     10, "'Shared' is ambiguous"},
    {"InternalOfOtherPackage", "package a {\n  class Hidden {}\n}\npackage {\n  var h:a.Hidden;\n}\n", 5,
     "unknown type 'a.Hidden'"},
    {"UnknownCustomNamespace", "package {\n  class A {\n    mine var a:int;\n  }\n}\n", 3,
     "unknown namespace 'mine'"},
    {"TypeUsedAsNamespace", "package {\n  class A {\n    Object var a:int;\n  }\n}\n", 3,
     "is not a namespace"},
    {"DuplicateDefinition", "package {\n  class A {}\n  class A {}\n}\n", 3, "'A' is already defined"},
    {"DuplicateOfReferencedBlock", "package {\n  public class Object {}\n}\n", 2,
     "'Object' is already defined"},
};
INSTANTIATE_TEST_SUITE_P(Types, DeclarationErrorTest, testing::ValuesIn(kTypeErrors),
                         [](const auto& info) { return std::string(info.param.name); });

const ErrorCase kValueErrors[] = {
    {"IntFromFraction", "package {\n  var a:int = 1.5;\n}\n", 2, "value 1.5 does not fit type int"},
    {"IntTooLarge", "package {\n  var a:int = 2147483648;\n}\n", 2, "does not fit type int"},
    {"UintNegative", "package {\n  var a:uint = -1;\n}\n", 2, "value -1 does not fit type uint"},
    {"BooleanFromNumber", "package {\n  var a:Boolean = 1;\n}\n", 2, "does not fit type Boolean"},
    {"StringFromNumber", "package {\n  var a:String = 3;\n}\n", 2, "does not fit type String"},
    {"NumberFromNull", "package {\n  var a:Number = null;\n}\n", 2, "does not fit type Number"},
    {"ClassFromString", "package {\n  var a:Array = \"x\";\n}\n", 2, "does not fit type Array"},
    {"DefaultOfParameter", "package {\n  function f(a:int = \"x\"):void;\n}\n", 2, "does not fit type int"},
    {"RequiredAfterOptional", "package {\n  function f(a:int = 1,\n             b:int):void;\n}\n", 3,
     "needs a default value"},
    {"RestOfOtherType", "package {\n  function f(...r:String):void;\n}\n", 2, "untyped or an Array"},
};
INSTANTIATE_TEST_SUITE_P(Values, DeclarationErrorTest, testing::ValuesIn(kValueErrors),
                         [](const auto& info) { return std::string(info.param.name); });

const ErrorCase kMemberErrors[] = {
    {"DuplicateVariable", "package {\n  class A {\n    var a:int;\n    var a:String;\n  }\n}\n", 4,
     "declared twice"},
    {"MethodAndVariable",
     "package {\n  class A {\n    public var a:int;\n    public function a():void;\n  }\n}\n", 4,
     "declared twice"},
    {"TwoGetters", "package {\n  class A {\n    function get a():int;\n    function get a():int;\n  }\n}\n",
     4, "declared twice"},
    {"AccessorTypesDisagree",
     "package {\n  class A {\n    function get a():int;\n    function set a(v:String):void;\n  }\n}\n", 4,
     "disagree on the type"},
    {"GetterWithParameter", "package {\n  class A {\n    function get a(x:int):int;\n  }\n}\n", 3,
     "takes no parameters"},
    {"VoidGetter", "package {\n  class A {\n    function get a():void;\n  }\n}\n", 3, "must return a value"},
    {"SetterWithTwoParameters", "package {\n  class A {\n    function set a(x:int, y:int):void;\n  }\n}\n", 3,
     "exactly one parameter"},
    {"SetterReturningValue", "package {\n  class A {\n    function set a(x:int):int;\n  }\n}\n", 3,
     "returns void"},
    {"ConstructorReturnType", "package {\n  class A {\n    public function A():A;\n  }\n}\n", 3,
     "no return type"},
    {"TwoConstructors",
     "package {\n  class A {\n    public function A();\n    public function A(x:int);\n  }\n}\n", 4,
     "second constructor"},
    {"ConstructorMetadata", "package {\n  class A {\n    [Inject]\n    public function A();\n  }\n}\n", 3,
     "metadata on a constructor"},
    {"ProtectedClass", "package {\n  protected class A {}\n}\n", 2, "public, internal or private"},
    {"OverrideField", "package {\n  class A {\n    override var a:int;\n  }\n}\n", 3, "cannot be override"},
    {"StaticOverride", "package {\n  class A {\n    static override function f():void;\n  }\n}\n", 3,
     "static method cannot override"},
    {"ProtectedPackageFunction", "package {\n  protected function f():void;\n}\n", 2, "cannot be protected"},
    {"InterfaceField", "package {\n  interface I {\n    var a:int;\n  }\n}\n", 3, "can only declare methods"},
    {"InterfaceMethodAttributes", "package {\n  interface I {\n    public function f():void;\n  }\n}\n", 3,
     "take no attributes"},
    {"InterfaceMethodBody", "package {\n  interface I {\n    function f():void { activation {} }\n  }\n}\n",
     3, "no body"},
    {"CppNameCollision", "package {\n  class A {\n    public var a:int;\n    private var a:int;\n  }\n}\n", 4,
     "generated C++ name 'a'"},
    // The glue must name a handler for every native method.
    {"NativeFunctionWithoutHandler", "package {\n  public native function f():void;\n}\n", 2,
     "needs its handler named", "library\n"},
    {"NativeMethodOfScriptClass",
     "package {\n  public class A {\n    public native function f():void;\n  }\n}\n", 3,
     "needs its handler named", "library\n"},
    {"BadExtendMode", "package {\n  [native(class=\"AClass\", extend=\"all\")]\n  public class A {}\n}\n", 2,
     "extend must be", "library\n"},
};
INSTANTIATE_TEST_SUITE_P(Members, DeclarationErrorTest, testing::ValuesIn(kMemberErrors),
                         [](const auto& info) { return std::string(info.param.name); });

const ErrorCase kInheritanceErrors[] = {
    {"ExtendsFinal", "package {\n  class A extends String {}\n}\n", 2, "cannot extend the final class"},
    {"ExtendsInterface", "package {\n  interface I {}\n  class A extends I {}\n}\n", 3,
     "cannot extend the interface"},
    {"ImplementsClass", "package {\n  class A implements Array {}\n}\n", 2, "'Array' is not one"},
    {"InterfaceExtendsClass", "package {\n  interface I extends Array {}\n}\n", 2, "'Array' is not one"},
    {"Cycle", "package {\n  class A extends B {}\n  class B extends A {}\n}\n", 2, "inherits from itself"},
    {"OverridesNothing", "package {\n  class A {\n    override public function f():void;\n  }\n}\n", 3,
     "overrides nothing"},
    {"MissingOverride",
     "package {\n  class A {\n    public function f():void;\n  }\n  class B extends A {\n"
     "    public function f():void;\n  }\n}\n",
     6, "mark it override"},
    {"OverrideOfFinal",
     "package {\n  class A {\n    public final function f():void;\n  }\n  class B extends A {\n"
     "    override public function f():void;\n  }\n}\n",
     6, "cannot override the final"},
    {"OverrideWithOtherSignature",
     "package {\n  class A {\n    public function f(a:int):void;\n  }\n  class B extends A {\n"
     "    override public function f(a:uint):void;\n  }\n}\n",
     6, "must have the signature"},
    {"OverrideWithOtherDefaults",
     "package {\n  class A {\n    public function f(a:int):void;\n  }\n  class B extends A {\n"
     "    override public function f(a:int = 0):void;\n  }\n}\n",
     6, "must have the signature"},
    {"MethodOverVariable",
     "package {\n  class A {\n    public var f:int;\n  }\n  class B extends A {\n"
     "    public function f():void;\n  }\n}\n",
     6, "cannot replace the variable"},
    {"GetterOverMethod",
     "package {\n  class A {\n    public function f():int;\n  }\n  class B extends A {\n"
     "    override public function get f():int;\n  }\n}\n",
     6, "conflicts with the method"},
    {"ProtectedOverrideMissing",
     "package {\n  class A {\n    protected function f():void;\n  }\n  class B extends A {\n"
     "    protected function f():void;\n  }\n}\n",
     6, "mark it override"},
    {"InterfaceNotImplemented",
     "package {\n  interface I {\n    function f(a:int):void;\n  }\n  class A implements I {\n  }\n}\n", 5,
     "does not implement the method 'f' of interface 'I'"},
    {"InterfaceOfInterfaceNotImplemented",
     "package {\n  interface I {\n    function get g():int;\n  }\n  interface J extends I {}\n"
     "  class A implements J {\n  }\n}\n",
     6, "does not implement the getter 'g'"},
    {"InterfaceSignature",
     "package {\n  interface I {\n    function f(a:int):void;\n  }\n  class A implements I {\n"
     "    public function f(a:int):int;\n  }\n}\n",
     6, "must have the signature of the method 'f'"},
    {"InterfaceNeedsPublic",
     "package {\n  interface I {\n    function f():void;\n  }\n  class A implements I {\n"
     "    internal function f():void;\n  }\n}\n",
     5, "does not implement"},
};
INSTANTIATE_TEST_SUITE_P(Inheritance, DeclarationErrorTest, testing::ValuesIn(kInheritanceErrors),
                         [](const auto& info) { return std::string(info.param.name); });

const ErrorCase kBlockKindErrors[] = {
    {"NativeMethodInContent", "package {\n  public native function f():void;\n}\n", 2,
     "only allowed in library blocks"},
    {"NativeClassInContent", "package {\n  [native(class=\"AClass\")]\n  public class A {}\n}\n", 3,
     "only allowed in library blocks"},
    {"ApiInContent", "package {\n  [API(670)]\n  public function f():void;\n}\n", 3,
     "only for library blocks"},
    {"ApiOnInternal", "package {\n  [API(670)]\n  internal function f():void;\n}\n", 3,
     "apply only to public names", "library\n"},
    {"ApiLevelOutOfRange", "package {\n  [API(700)]\n  public function f():void;\n}\n", 2,
     "API level must be", "library\n"},
    {"NativeClassWithoutClassType", "package {\n  [native(instance=\"AObject\")]\n  public class A {}\n}\n",
     2, "must name its class object type", "library\n"},
    {"NativeClassUnknownKey", "package {\n  [native(class=\"AClass\", size=\"4\")]\n  public class A {}\n}\n",
     2, "unknown [native] key 'size'", "library\n"},
    {"NativeClassBadGc",
     "package {\n  [native(class=\"AClass\", gc=\"sometimes\")]\n  public class A {}\n}\n", 2, "gc must be",
     "library\n"},
    {"NativeHandlerOnCompiledMethod", "package {\n  [native(\"A::f\")]\n  public function f():void;\n}\n", 2,
     "on a method that is not native", "library\n"},
    {"NativeWithActivation", "package {\n  public native function f():void {\n    activation {}\n  }\n}\n", 2,
     "no body", "library\n"},
    {"NativeWithArguments", "package {\n  public native function f(a:*):void {\n    arguments;\n  }\n}\n", 2,
     "no body", "library\n"},
    {"NativeConstructor", "package {\n  class A {\n    public native function A();\n  }\n}\n", 3,
     "a constructor is public", "library\n"},
    {"NativeOnField", "package {\n  [native(\"x\")]\n  public var a:int;\n}\n", 2, "no meaning on a variable",
     "library\n"},
};
INSTANTIATE_TEST_SUITE_P(BlockKind, DeclarationErrorTest, testing::ValuesIn(kBlockKindErrors),
                         [](const auto& info) { return std::string(info.param.name); });

const ErrorCase kOrderErrors[] = {
    {"BaseAfterSubclass", "package {\n  class B extends A {}\n  class A {}\n}\n", 2, "must come after 'A'"},
    {"FixedOrderPutsSubclassFirst", "package {\n  class A {}\n  class B extends A {}\n}\n", 3,
     "must come after 'A'", "class B\n"},
};
INSTANTIATE_TEST_SUITE_P(Order, DeclarationErrorTest, testing::ValuesIn(kOrderErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// Manifest faults are reported at their line of the manifest.
struct ManifestCase {
    const char* name;
    const char* manifest;
    const char* expected;  // "Block.manifest:<line>:" followed by a part of the message
};

void PrintTo(const ManifestCase& manifestCase, std::ostream* out) {
    *out << manifestCase.name;
}

class ManifestErrorTest : public testing::TestWithParam<ManifestCase> {};

TEST_P(ManifestErrorTest, IsReportedAtItsLine) {
    TestBlock block;
    block.files["Block.manifest"] = GetParam().manifest;
    block.files["Test.as"] = "package {\n  public class A {}\n}\n";
    TestRun run = runGenerator(block);
    EXPECT_FALSE(run.block.has_value());
    EXPECT_NE(run.errors.find(GetParam().expected), std::string::npos) << run.errors;
}

const ManifestCase kManifestErrors[] = {
    {"UnknownDirective", "block Test\nidentifier \"t\"\ncompress yes\n",
     "Block.manifest:3:1: error: unknown manifest"},
    {"LongIdentifier", "block Test\nidentifier \"twenty-one-bytes-long\"\n",
     "Block.manifest:2:1: error: the block identifier"},
    {"NoIdentifier", "block Test\n", "Block.manifest: error: the manifest gives no block identifier"},
    {"BadBlockName", "block 2fast\n", "Block.manifest:1:1: error: the block name must be a C++ identifier"},
    {"MissingFile", "block Test\nidentifier \"t\"\nfile Gone.as\n",
     "Block.manifest:3:1: error: cannot read declaration"},
    {"FileTwice", "block Test\nidentifier \"t\"\nfile Test.as\nfile Test.as\n",
     "Block.manifest:4:1: error: file"},
    {"MissingReference", "block Test\nidentifier \"t\"\nreference Gone.manifest\n",
     "Block.manifest:3:1: error: cannot read manifest"},
    {"DefaultApiInContent", "block Test\nidentifier \"t\"\ndefault-api 670\n",
     "default-api' is only for library"},
    {"UnknownFixedClass",
     "block Test\nidentifier \"t\"\nreference core/MiniCore.manifest\nclass Nowhere\nfile Test.as\n",
     "Block.manifest:4:1: error: the class list names 'Nowhere'"},
    {"FixedClassOfOtherBlock",
     "block Test\nidentifier \"t\"\nreference core/MiniCore.manifest\nclass Object\nfile Test.as\n",
     "which this block does not declare"},
    {"FixedClassTwice",
     "block Test\nidentifier \"t\"\nreference core/MiniCore.manifest\nclass A\nclass A\nfile Test.as\n",
     "Block.manifest:5:1: error: the class list names 'A' twice"},
    {"NoCoreReferenced", "block Test\nidentifier \"t\"\nfile Test.as\n",
     "the top-level class 'Object' is not declared"},
};
INSTANTIATE_TEST_SUITE_P(Manifest, ManifestErrorTest, testing::ValuesIn(kManifestErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeclarationErrors, NothingWithoutBaseComesBeforeObjectInTheBlockThatDeclaresIt) {
    TestBlock block;
    block.files["Block.manifest"] = "block Core\nidentifier \"core\"\nlibrary\nfile Core.as\n";
    block.files["Core.as"] =
        "package {\n  public interface IFirst {}\n  [native(class=\"ObjectClass\")]\n"
        "  public dynamic class Object {}\n  [native(class=\"ClassClass\")]\n  public dynamic class Class "
        "{}\n}\n";
    TestRun run = runGenerator(block);
    EXPECT_FALSE(run.block.has_value());
    EXPECT_NE(run.errors.find("Core.as:2:20: error: 'IFirst' has no base, so it must come after Object"),
              std::string::npos)
        << run.errors;
}

TEST(DeclarationErrors, AreAllReportedNotOnlyTheFirst) {
    TestRun run = runDeclarations("package {\n  var a:Missing;\n  var b:int = \"x\";\n  var c:Gone;\n}\n");
    EXPECT_NE(run.errors.find("Test.as:2:"), std::string::npos);
    EXPECT_NE(run.errors.find("Test.as:3:"), std::string::npos);
    EXPECT_NE(run.errors.find("Test.as:4:"), std::string::npos);
}

}  // namespace
