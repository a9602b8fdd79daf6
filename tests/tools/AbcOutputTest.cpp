// The byte code written for declarations, read back by the independent test
// reader: pools, names, traits, method flags and defaults, bodies, metadata,
// version marks and the index order that the manifest fixes.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "GeneratorTestSupport.h"

namespace {

using AbcTest::Block;
using AbcTest::TestRun;
using AbcTest::Trait;

// Generates and decodes; fails the test on any error.
Block generate(const std::string& declarations, const std::string& manifestExtra = "") {
    TestRun run = AbcTest::runDeclarations(declarations, manifestExtra);
    EXPECT_TRUE(run.block.has_value()) << run.errors;
    EXPECT_TRUE(run.decoded.has_value()) << run.decodeError;
    return run.decoded.value_or(Block{});
}

const Trait& traitOf(const Block& block, const std::vector<Trait>& traits, const std::string& name) {
    const Trait* trait = block.findTrait(traits, name);
    EXPECT_NE(trait, nullptr) << "no trait " << name;
    static const Trait kNone;
    return trait != nullptr ? *trait : kNone;
}

TEST(AbcOutput, PoolsHoldEachConstantOnce) {
    Block block = generate(R"(package {
    public class A {
        public var a:int = 5;
        public var b:int = 5;
        public var c:String = "same";
        public var d:String = "same";
        public var e:Number = 0.5;
        public var f:Number = 0.5;
        public function g(x:String = "same", y:int = 5):String;
    }
    public class B {
        public var a:int = 5;
    }
})");
    EXPECT_EQ(std::count(block.ints.begin(), block.ints.end(), 5), 1);
    EXPECT_EQ(std::count(block.doubles.begin(), block.doubles.end(), 0.5), 1);
    // Entry 0 is the implicit one; the empty URI of the public namespace is a real entry.
    EXPECT_EQ(std::set<std::string>(block.strings.begin() + 1, block.strings.end()).size(),
              block.strings.size() - 1);
    std::set<std::string> names;
    for (uint32_t i = 1; i < block.multinames.size(); ++i) {
        EXPECT_TRUE(names.insert(block.multinameText(i)).second) << block.multinameText(i) << " twice";
    }
}

TEST(AbcOutput, ClassesCarryTheirNamesBasesFlagsAndTraits) {
    Block block = generate(R"(package zarvo.game {
    public interface IShape {
        function area():Number;
    }
    public dynamic class Shape implements IShape {
        public static const SIDES:int = 0;
        public var name:String = "shape";
        public const id:uint = 7;
        public function Shape(name:String = "shape");
        public function area():Number;
        public function get label():String;
        public function set label(value:String):void;
    }
    public final class Square extends Shape {
        override public final function area():Number;
    }
})");
    ASSERT_EQ(block.instances.size(), 3u);
    int shape = block.classNamed("zarvo.game::Shape");
    int square = block.classNamed("zarvo.game::Square");
    int iShape = block.classNamed("zarvo.game::IShape");
    ASSERT_EQ(iShape, 0);
    ASSERT_EQ(shape, 1);
    ASSERT_EQ(square, 2);

    const AbcTest::Instance& interface = block.instances[iShape];
    EXPECT_EQ(interface.flags & 0x04, 0x04);
    EXPECT_EQ(interface.superName, 0u);
    EXPECT_EQ(block.multinameText(interface.traits.at(0).name), "zarvo.game:IShape::area");

    const AbcTest::Instance& base = block.instances[shape];
    EXPECT_EQ(block.multinameText(base.superName), "Object");
    EXPECT_EQ(base.flags & 0x01, 0) << "a dynamic class is not sealed";
    EXPECT_EQ(base.flags & 0x08, 0x08);
    EXPECT_EQ(block.namespaceText(base.protectedNs), "protected:zarvo.game:Shape");
    ASSERT_EQ(base.interfaces.size(), 1u);
    EXPECT_EQ(block.multinameText(base.interfaces[0]), "zarvo.game::IShape");

    const Trait& name = traitOf(block, base.traits, "name");
    EXPECT_EQ(name.kind, 0);
    EXPECT_EQ(name.slotId, 0u) << "slots are numbered by the VM in trait order";
    EXPECT_EQ(block.multinameText(name.typeName), "String");
    EXPECT_EQ(name.value.kind, 0x01);
    EXPECT_EQ(block.stringAt(name.value.index), "shape");
    const Trait& id = traitOf(block, base.traits, "id");
    EXPECT_EQ(id.kind, 6);
    EXPECT_EQ(id.value.kind, 0x04);
    EXPECT_EQ(block.uints.at(id.value.index), 7u);
    EXPECT_EQ(traitOf(block, base.traits, "area").kind, 1);
    int getters = 0;
    int setters = 0;
    for (const Trait& trait : base.traits) {
        getters += trait.kind == 2 ? 1 : 0;
        setters += trait.kind == 3 ? 1 : 0;
    }
    EXPECT_EQ(getters, 1);
    EXPECT_EQ(setters, 1);
    // Slots come before methods in the trait list.
    EXPECT_EQ(base.traits.at(0).kind, 0);
    EXPECT_EQ(base.traits.at(1).kind, 6);

    const Trait& sides = traitOf(block, block.classes[shape].traits, "SIDES");
    EXPECT_EQ(sides.kind, 6);
    EXPECT_EQ(block.ints.at(sides.value.index), 0);

    const AbcTest::Instance& derived = block.instances[square];
    EXPECT_EQ(derived.flags & 0x03, 0x03) << "sealed and final";
    EXPECT_EQ(block.multinameText(derived.superName), "zarvo.game::Shape");
    EXPECT_EQ(traitOf(block, derived.traits, "area").attributes, 0x10 | 0x20);

    const Trait& classTrait = traitOf(block, block.scripts.at(0).traits, "zarvo.game::Square");
    EXPECT_EQ(classTrait.kind, 4);
    EXPECT_EQ(classTrait.classIndex, static_cast<uint32_t>(square));
}

TEST(AbcOutput, MemberNamesLiveInTheirNamespaces) {
    Block block = generate(R"(package zarvo {
    public namespace tools = "http://zarvo/tools";
    public class A {
        public var pub:int;
        var inside:int;
        private var secret:int;
        protected var family:int;
        protected static var classFamily:int;
        tools var tooled:int;
    }
    public class B {
        private var secret:int;
    }
    public function run():void;
    function helper():void;
    private function hidden():void;
})");
    const std::vector<Trait>& a = block.instances.at(0).traits;
    auto nsOf = [&](const Trait& trait) { return block.namespaceText(block.multinames.at(trait.name).ns); };
    EXPECT_EQ(nsOf(traitOf(block, a, "pub")), "public:");
    EXPECT_EQ(nsOf(traitOf(block, a, "zarvo::inside")), "internal:zarvo");
    EXPECT_EQ(nsOf(traitOf(block, a, "zarvo:A::secret")), "private:zarvo:A");
    EXPECT_EQ(nsOf(traitOf(block, a, "zarvo:A::family")), "protected:zarvo:A");
    EXPECT_EQ(nsOf(traitOf(block, block.classes.at(0).traits, "zarvo:A::classFamily")),
              "staticprotected:zarvo:A");
    EXPECT_EQ(nsOf(traitOf(block, a, "http://zarvo/tools::tooled")), "namespace:http://zarvo/tools");
    // Private namespaces are distinct entries even with equal URIs.
    uint32_t privateA = block.multinames.at(traitOf(block, a, "zarvo:A::secret").name).ns;
    const Trait& secretB = traitOf(block, block.instances.at(1).traits, "zarvo:B::secret");
    EXPECT_NE(block.multinames.at(secretB.name).ns, privateA);

    const std::vector<Trait>& script = block.scripts.at(0).traits;
    EXPECT_EQ(nsOf(traitOf(block, script, "zarvo::run")), "public:zarvo");
    EXPECT_EQ(nsOf(traitOf(block, script, "zarvo::helper")), "internal:zarvo");
    EXPECT_EQ(nsOf(traitOf(block, script, "Test::hidden")), "private:Test");
    const Trait& tools = traitOf(block, script, "zarvo::tools");
    EXPECT_EQ(tools.kind, 6);
    EXPECT_EQ(block.multinameText(tools.typeName), "Namespace");
    EXPECT_EQ(tools.value.kind, 0x08);
    EXPECT_EQ(block.namespaceText(tools.value.index), "namespace:http://zarvo/tools");
}

TEST(AbcOutput, MethodsCarryTheirSignatureFlagsAndDefaults) {
    Block block = generate(R"(package {
    public function defaults(a:int = -3, b:uint = 4000000000, c:Number = -0.0, d:String = "x",
                             e:Boolean = true, f:Boolean = false, g:Object = null, h:* = undefined,
                             i:Number = undefined, j:* = 2.5, k:* = 4294967295):void;
    public function rest(first, ...more):*;
    public function needsActivation():int {
        activation {
            var kept:Array;
        }
    }
    [native("Toplevel::handled")]
    public native function handled(x:Vector.<int>):Vector.<Vector.<String>>;
    public function takesArguments(a:* = undefined):Number { arguments; }
})",
                           "library\n");
    ASSERT_GE(block.methods.size(), 5u);
    const AbcTest::Method& defaults = block.methods[0];
    EXPECT_EQ(defaults.flags, 0x08);
    EXPECT_EQ(block.multinameText(defaults.returnType), "void");
    ASSERT_EQ(defaults.optionals.size(), 11u);
    const std::vector<AbcTest::Value>& o = defaults.optionals;
    EXPECT_EQ(o[0].kind, 0x03);
    EXPECT_EQ(block.ints.at(o[0].index), -3);
    EXPECT_EQ(o[1].kind, 0x04);
    EXPECT_EQ(block.uints.at(o[1].index), 4000000000u);
    EXPECT_EQ(o[2].kind, 0x06);
    EXPECT_TRUE(std::signbit(block.doubles.at(o[2].index)));
    EXPECT_EQ(o[3].kind, 0x01);
    EXPECT_EQ(block.stringAt(o[3].index), "x");
    EXPECT_EQ(o[4].kind, 0x0B);
    EXPECT_NE(o[4].index, 0u) << "index 0 would mean the type's zero, false";
    EXPECT_EQ(o[5].kind, 0x0A);
    EXPECT_EQ(o[6].kind, 0x0C);
    EXPECT_NE(o[6].index, 0u);
    EXPECT_EQ(o[7].index, 0u) << "undefined is no value";
    EXPECT_EQ(o[8].index, 0u) << "undefined for a Number is its zero, NaN";
    EXPECT_EQ(o[9].kind, 0x06);
    EXPECT_EQ(block.doubles.at(o[9].index), 2.5);
    EXPECT_EQ(o[10].kind, 0x04) << "an untyped integer beyond int takes the uint kind";
    EXPECT_EQ(block.multinameText(defaults.parameterTypes[1]), "uint");
    EXPECT_EQ(defaults.parameterTypes[7], 0u);

    const AbcTest::Method& rest = block.methods[1];
    EXPECT_EQ(rest.flags, 0x04);
    EXPECT_EQ(rest.parameterTypes.size(), 1u) << "the rest parameter is not counted";
    EXPECT_EQ(rest.returnType, 0u);
    EXPECT_EQ(block.stringAt(rest.name), "rest");

    EXPECT_EQ(block.methods[2].flags, 0x02);
    EXPECT_EQ(block.methods[3].flags, 0x20);
    EXPECT_EQ(block.methods[4].flags, 0x01 | 0x08) << "NEED_ARGUMENTS";
    EXPECT_EQ(block.multinameText(block.methods[3].parameterTypes[0]), "__AS3__.vec::Vector.<int>");
    EXPECT_EQ(block.multinameText(block.methods[3].returnType),
              "__AS3__.vec::Vector.<__AS3__.vec::Vector.<String>>");
}

TEST(AbcOutput, BodiesAreEmptyAndHoldActivationSlots) {
    Block block = generate(R"(package {
    public interface I {
        function f():void;
    }
    public class A {
        public function A(a:int, b:int = 1, ...c);
        [native("AClass::n")]
        public native function n():void;
        public function withActivation(x:int):void {
            activation {
                var total:Number = 1.5;
                const limit:int = 3;
                var items:Vector.<A>;
            }
            function inner(y:*):*;
        }
    }
})",
                           "library\n");
    std::set<uint32_t> withBody;
    for (const AbcTest::Body& body : block.bodies) {
        withBody.insert(body.method);
        EXPECT_EQ(body.codeLength, 0u);
        EXPECT_EQ(body.exceptionCount, 0u);
    }
    const AbcTest::Instance& interface = block.instances.at(0);
    EXPECT_FALSE(withBody.contains(interface.initializer)) << "interface methods have no body";
    EXPECT_FALSE(withBody.contains(interface.traits.at(0).methodIndex));
    EXPECT_TRUE(withBody.contains(block.classes.at(0).initializer))
        << "an interface's class initializer has one";

    const AbcTest::Instance& a = block.instances.at(1);
    const AbcTest::Body* constructor = block.bodyOf(a.initializer);
    ASSERT_NE(constructor, nullptr);
    EXPECT_EQ(constructor->localCount, 4u) << "receiver, two parameters and the rest array";
    EXPECT_FALSE(withBody.contains(traitOf(block, a.traits, "n").methodIndex))
        << "native methods have no body";

    uint32_t method = traitOf(block, a.traits, "withActivation").methodIndex;
    const AbcTest::Body* body = block.bodyOf(method);
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->traits.size(), 3u);
    const Trait& total = traitOf(block, body->traits, "total");
    EXPECT_EQ(total.kind, 0);
    EXPECT_EQ(block.doubles.at(total.value.index), 1.5);
    EXPECT_EQ(traitOf(block, body->traits, "limit").kind, 6);
    EXPECT_EQ(block.multinameText(traitOf(block, body->traits, "items").typeName), "__AS3__.vec::Vector.<A>");

    // The inner function follows its method and has its own empty body.
    EXPECT_EQ(block.stringAt(block.methods.at(method + 1).name), "inner");
    EXPECT_TRUE(withBody.contains(method + 1));
    EXPECT_EQ(block.bodies.size(), withBody.size());
}

TEST(AbcOutput, IndicesFollowTheManifest) {
    AbcTest::TestBlock files;
    files.files["A.as"] = R"(package {
    public class Second extends First {
        public function Second();
        public function one():void;
        public static function two():void;
        static initializer {
            function ():void;
        }
    }
    public function helper():void;
})";
    files.files["B.as"] = R"(package {
    public class First {
        public function get value():int;
    }
})";
    files.manifestExtra = "class First\n";
    TestRun run = AbcTest::runGenerator(files);
    ASSERT_TRUE(run.decoded.has_value()) << run.errors << run.decodeError;
    const Block& block = *run.decoded;
    EXPECT_EQ(block.classNamed("First"), 0) << "the manifest's class list comes first";
    EXPECT_EQ(block.classNamed("Second"), 1);

    // Files in manifest order (A.as, B.as); in a file, each class's
    // constructor, members, class initializer and its inner functions, then
    // package functions, then the script initializer.
    EXPECT_EQ(block.instances[1].initializer, 0u);
    EXPECT_EQ(traitOf(block, block.instances[1].traits, "one").methodIndex, 1u);
    EXPECT_EQ(traitOf(block, block.classes[1].traits, "two").methodIndex, 2u);
    EXPECT_EQ(block.classes[1].initializer, 3u);
    EXPECT_EQ(block.methods.at(4).name, 0u) << "the anonymous inner function of the class initializer";
    EXPECT_EQ(traitOf(block, block.scripts[0].traits, "helper").methodIndex, 5u);
    EXPECT_EQ(block.scripts[0].initializer, 6u);
    EXPECT_EQ(block.instances[0].initializer, 7u);
    EXPECT_EQ(block.scripts[1].initializer, 10u);
    EXPECT_EQ(block.methods.size(), 11u);
}

TEST(AbcOutput, MetadataIsWrittenOnceExceptGeneratorDirectives) {
    Block block = generate(R"(package {
    [Event(name="change", type="Event")]
    [native(class="AClass")]
    [API(670)]
    public class A {
        [Inspectable(category="debug", "verbose")]
        public var a:int;
        [Inspectable(category="debug", "verbose")]
        public function f():void;
        [Version("2")]
        public function g():void;
    }
})",
                           "library\n");
    ASSERT_EQ(block.metadata.size(), 3u);
    const Trait& classTrait = block.scripts.at(0).traits.at(0);
    ASSERT_EQ(classTrait.metadata.size(), 1u);
    const AbcTest::Metadata& event = block.metadata.at(classTrait.metadata[0]);
    EXPECT_EQ(block.stringAt(event.name), "Event");
    ASSERT_EQ(event.items.size(), 2u);
    EXPECT_EQ(block.stringAt(event.items[0].first), "name");
    EXPECT_EQ(block.stringAt(event.items[0].second), "change");

    const AbcTest::Instance& a = block.instances.at(0);
    const Trait& slot = a.traits.at(0);
    const Trait& method = a.traits.at(1);
    ASSERT_EQ(slot.metadata.size(), 1u);
    EXPECT_EQ(slot.metadata, method.metadata) << "equal entries are shared";
    const AbcTest::Metadata& inspectable = block.metadata.at(slot.metadata[0]);
    EXPECT_EQ(inspectable.items.at(1).first, 0u) << "a keyless item has key 0";
    EXPECT_EQ(block.stringAt(inspectable.items.at(1).second), "verbose");
    for (const AbcTest::Metadata& metadata : block.metadata) {
        EXPECT_NE(block.stringAt(metadata.name), "native");
        EXPECT_NE(block.stringAt(metadata.name), "API");
    }
}

TEST(AbcOutput, VersionedNamesCarryTheMarkOfTheirApiLevel) {
    Block block = generate(R"(package zarvo.ext {
    public class A {
        [API(674)]
        public function newer():void;
        [API(674, 661)]
        public function twice():void;
        public function base():void;
        internal function hidden():void;
        public function uses(a:A):A;
    }
})",
                           "library\ndefault-api 660\n");
    const std::string mark660 = "\xEE\x8A\x94";  // U+E294
    const std::string mark661 = "\xEE\x8A\x95";
    const std::string mark674 = "\xEE\x8A\xA2";  // U+E2A2
    const AbcTest::Instance& a = block.instances.at(0);
    EXPECT_EQ(block.multinameText(a.name), "zarvo.ext" + mark660 + "::A");
    EXPECT_NE(block.findTrait(a.traits, mark674 + "::newer"), nullptr);
    EXPECT_NE(block.findTrait(a.traits, "{" + mark661 + "," + mark674 + "}::twice"), nullptr);
    EXPECT_NE(block.findTrait(a.traits, mark660 + "::base"), nullptr);
    EXPECT_NE(block.findTrait(a.traits, "zarvo.ext::hidden"), nullptr) << "only public names are versioned";
    const Trait& uses = traitOf(block, a.traits, mark660 + "::uses");
    EXPECT_EQ(block.multinameText(block.methods.at(uses.methodIndex).returnType), "zarvo.ext::A")
        << "type references are not versioned";
}

TEST(AbcOutput, TheSameDeclarationsGiveTheSameBytes) {
    const char* declarations = R"(package {
    public class A {
        public var a:Number = 1;
        public function f(x:String = "y"):void;
    }
})";
    TestRun first = AbcTest::runDeclarations(declarations);
    TestRun second = AbcTest::runDeclarations(declarations);
    ASSERT_TRUE(first.block && second.block);
    EXPECT_EQ(first.block->abc, second.block->abc);
    EXPECT_EQ(first.block->constantsHeader, second.block->constantsHeader);
}

// Compiled code looks up the types of other blocks by name (a base class
// object for its class); the header gives the name each reference used.
TEST(AbcOutput, TheHeaderNamesTheTypesOfOtherBlocksByTheirReferences) {
    TestRun run = AbcTest::runDeclarations(R"(package {
    public class A {
        public var list:Array;
        public var own:A;
    }
})");
    ASSERT_TRUE(run.decoded.has_value()) << run.errors << run.decodeError;
    const AbcTest::Block& block = *run.decoded;
    const std::string& header = run.block->constantsHeader;
    const size_t begin = header.find("namespace Referenced {\n");
    ASSERT_NE(begin, std::string::npos) << header;
    const std::string referenced = header.substr(begin, header.find("}  // namespace Referenced") - begin);
    const uint32_t objectName = block.instances.at(0).superName;
    EXPECT_EQ(block.multinameText(objectName), "Object");
    EXPECT_EQ(referenced,
              "namespace Referenced {\ninline constexpr std::uint32_t Array = " +
                  std::to_string(block.findTrait(block.instances.at(0).traits, "list")->typeName) +
                  ";\ninline constexpr std::uint32_t Object = " + std::to_string(objectName) + ";\n")
        << "the block's own types are not referenced";
}

// The C library's headers define some names as macros (<endian.h> defines
// BIG_ENDIAN): a script name that spells one gets the keyword escape.
TEST(AbcOutput, NamesThatSpellLibraryMacrosAreEscaped) {
    TestRun run = AbcTest::runDeclarations(R"(package {
    public class Order {
        public static const BIG_ENDIAN:String = "bigEndian";
        public static const LITTLE_ENDIAN:String = "littleEndian";
        public static const other:String = "other";
    }
})");
    ASSERT_TRUE(run.block.has_value()) << run.errors;
    const std::string& header = run.block->constantsHeader;
    for (const char* name : {"BIG_ENDIAN_ =", "LITTLE_ENDIAN_ =", "other ="})
        EXPECT_NE(header.find(name), std::string::npos) << name << "\n" << header;
    for (const char* name : {" BIG_ENDIAN =", " LITTLE_ENDIAN ="})
        EXPECT_EQ(header.find(name), std::string::npos) << name;
}

}  // namespace
