// The declaration language read into its syntax tree.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/abcgen/Parser.h"

namespace {

using namespace AbcGen;

TEST(DeclarationParser, ReadsAClassWithItsMembersAttributesAndMetadata) {
    SourceFile file = parseDeclarations(R"(
package zarvo.game {
    import zarvo.display.Sprite;
    import zarvo.events.*;

    [Event(name="change", type="zarvo.events.Event")]
    public dynamic class Board extends Sprite implements IBoard, zarvo.game.IResettable {
        public static const SIZE:int = 4;
        protected var tiles:Vector.<Vector.<Tile>>;
        AS3 var hidden;
        public function Board(size:uint = 4, ...rest);
        override public final function get width():Number;
        public native function set width(value:Number):void;
        private static function make(label:String = "a\tb\u00e9", ratio:Number = -1.5e3, flag:Boolean = true,
                                     nothing:Object = null, anything:* = undefined):*;
    }
}
)",
                                        "Board.as");
    ASSERT_EQ(file.packages.size(), 1u);
    const PackageDecl& package = file.packages[0];
    EXPECT_EQ(package.name, "zarvo.game");
    ASSERT_EQ(package.imports.size(), 2u);
    EXPECT_EQ(package.imports[0].packageName, "zarvo.display");
    EXPECT_EQ(package.imports[0].name, "Sprite");
    EXPECT_EQ(package.imports[1].packageName, "zarvo.events");
    EXPECT_EQ(package.imports[1].name, "");

    const auto& decl = std::get<ClassDecl>(package.definitions.at(0));
    EXPECT_EQ(decl.name, "Board");
    EXPECT_EQ(decl.location.line, 7u);
    EXPECT_TRUE(decl.attributes.isDynamic);
    EXPECT_EQ(decl.attributes.access, Access::Public);
    EXPECT_EQ(decl.base->spelling(), "Sprite");
    ASSERT_EQ(decl.interfaces.size(), 2u);
    EXPECT_EQ(decl.interfaces[1].spelling(), "zarvo.game.IResettable");
    ASSERT_EQ(decl.metadata.size(), 1u);
    EXPECT_EQ(decl.metadata[0].name, "Event");
    EXPECT_EQ(decl.metadata[0].items[1].key, "type");
    EXPECT_EQ(decl.metadata[0].items[1].value, "zarvo.events.Event");

    ASSERT_EQ(decl.fields.size(), 3u);
    EXPECT_TRUE(decl.fields[0].isConst);
    EXPECT_TRUE(decl.fields[0].attributes.isStatic);
    EXPECT_EQ(decl.fields[0].value->magnitude, 4u);
    EXPECT_EQ(decl.fields[1].type->spelling(), "Vector.<Vector.<Tile>>");
    EXPECT_EQ(decl.fields[1].attributes.access, Access::Protected);
    EXPECT_EQ(decl.fields[2].attributes.access, Access::Custom);
    EXPECT_EQ(decl.fields[2].attributes.customNamespace, "AS3");
    EXPECT_FALSE(decl.fields[2].type.has_value());

    ASSERT_EQ(decl.functions.size(), 4u);
    const FunctionDecl& constructor = decl.functions[0];
    EXPECT_EQ(constructor.name, "Board");
    ASSERT_EQ(constructor.parameters.size(), 1u);
    EXPECT_TRUE(constructor.parameters[0].defaultValue.has_value());
    EXPECT_EQ(constructor.rest->name, "rest");
    const FunctionDecl& getter = decl.functions[1];
    EXPECT_EQ(getter.accessor, AccessorKind::Getter);
    EXPECT_TRUE(getter.attributes.isOverride);
    EXPECT_TRUE(getter.attributes.isFinal);
    EXPECT_EQ(getter.returnType->spelling(), "Number");
    EXPECT_EQ(decl.functions[2].accessor, AccessorKind::Setter);
    EXPECT_TRUE(decl.functions[2].attributes.isNative);
    EXPECT_EQ(decl.functions[2].returnType->kind, TypeExpr::Kind::Void);

    const std::vector<Parameter>& parameters = decl.functions[3].parameters;
    ASSERT_EQ(parameters.size(), 5u);
    EXPECT_EQ(parameters[0].defaultValue->text, "a\tb\xC3\xA9");
    EXPECT_EQ(parameters[1].defaultValue->kind, Literal::Kind::Double);
    EXPECT_EQ(parameters[1].defaultValue->number, -1500.0);
    EXPECT_EQ(parameters[2].defaultValue->kind, Literal::Kind::True);
    EXPECT_EQ(parameters[3].defaultValue->kind, Literal::Kind::Null);
    EXPECT_EQ(parameters[4].defaultValue->kind, Literal::Kind::Undefined);
    EXPECT_EQ(decl.functions[3].returnType->kind, TypeExpr::Kind::Any);
}

TEST(DeclarationParser, ReadsBodyDeclarationsActivationsAndInitializers) {
    SourceFile file = parseDeclarations(R"(
package {
    public class Sorter {
        public function sort(list:Array):Array {
            activation {
                var compare:Function;
                const LIMIT:int = 8;
            }
            function byName(a:*, b:*):int;
            function (item:*):void {
                activation {}
                function inner():void;
            }
        }
        static initializer {
            function ():void;
        }
    }
    public function helper():void;
}
initializer {
    activation { var started:Boolean = false; }
}
)",
                                        "Sorter.as");
    const auto& decl = std::get<ClassDecl>(file.packages[0].definitions.at(0));
    const FunctionBody& body = decl.functions[0].body;
    EXPECT_TRUE(body.hasActivation);
    ASSERT_EQ(body.activationSlots.size(), 2u);
    EXPECT_EQ(body.activationSlots[0].name, "compare");
    EXPECT_TRUE(body.activationSlots[1].isConst);
    ASSERT_EQ(body.innerFunctions.size(), 2u);
    EXPECT_EQ(body.innerFunctions[0].name, "byName");
    EXPECT_EQ(body.innerFunctions[1].name, "");
    EXPECT_TRUE(body.innerFunctions[1].body.hasActivation);
    EXPECT_TRUE(body.innerFunctions[1].body.activationSlots.empty());
    EXPECT_EQ(body.innerFunctions[1].body.innerFunctions.at(0).name, "inner");

    ASSERT_TRUE(decl.staticInitializer.has_value());
    EXPECT_EQ(decl.staticInitializer->innerFunctions.size(), 1u);
    EXPECT_FALSE(decl.staticInitializer->hasActivation);

    EXPECT_TRUE(std::holds_alternative<FunctionDecl>(file.packages[0].definitions.at(1)));
    ASSERT_TRUE(file.scriptInitializer.has_value());
    EXPECT_EQ(file.scriptInitializer->activationSlots.at(0).name, "started");
}

TEST(DeclarationParser, ReadsConstantsOfEveryKind) {
    SourceFile file = parseDeclarations(R"(
package {
    const A = 0x7FFFFFFF;
    const B = -2147483648;
    const C = NaN;
    const D = -Infinity;
    const E = .25;
    const F = 'single "quoted"';
    const G = "\uD83D\uDE00";
    const H = 18446744073709551616;
}
)",
                                        "Constants.as");
    auto value = [&](size_t i) { return *std::get<FieldDecl>(file.packages[0].definitions.at(i)).value; };
    EXPECT_EQ(value(0).kind, Literal::Kind::Integer);
    EXPECT_EQ(value(0).magnitude, 0x7FFFFFFFu);
    EXPECT_TRUE(value(1).negative);
    EXPECT_EQ(value(1).magnitude, 2147483648u);
    EXPECT_TRUE(std::isnan(value(2).number));
    EXPECT_EQ(value(3).number, -INFINITY);
    EXPECT_EQ(value(4).number, 0.25);
    EXPECT_EQ(value(5).text, "single \"quoted\"");
    EXPECT_EQ(value(6).text, "\xF0\x9F\x98\x80");
    EXPECT_EQ(value(7).kind, Literal::Kind::Double);  // too large for an integer
}

TEST(DeclarationParser, AcceptsKeywordsOfTheLanguageAsNamesWhereTheyAreNotKeywords) {
    SourceFile file = parseDeclarations(R"(
package {
    public final class int {
        public function get():int;
        public function set(value:int):void;
        public static function get get():int;
    }
    public const undefined:* = undefined;
}
)",
                                        "Names.as");
    const auto& decl = std::get<ClassDecl>(file.packages[0].definitions.at(0));
    EXPECT_EQ(decl.name, "int");
    EXPECT_EQ(decl.functions[0].name, "get");
    EXPECT_EQ(decl.functions[0].accessor, AccessorKind::None);
    EXPECT_EQ(decl.functions[1].name, "set");
    EXPECT_EQ(decl.functions[2].name, "get");
    EXPECT_EQ(decl.functions[2].accessor, AccessorKind::Getter);
    EXPECT_EQ(std::get<FieldDecl>(file.packages[0].definitions.at(1)).name, "undefined");
}

}  // namespace
