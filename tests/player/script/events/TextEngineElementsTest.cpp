// The text engine's content elements and text block driven as content code
// drives them: position arithmetic, the group operations and their checks,
// rotation rules, and the block's settings and line-creation checks.
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "tests/player/script/events/TextEngineTree.h"
#include "text/engine/script/TextBlockObject.h"
#include "vm/core/AvmCore.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace Globals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

class TextEngineElementsTest : public EventTest {};


TEST_F(TextEngineElementsTest, OnlyTheConcreteElementsCanBeMadeAndAGraphicIsOneUnit) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Tree tree{scene};
        EXPECT_EQ(tree.making(Abc::ContentElement::kClassId).id, 2012);
        ScriptInstance* graphic = tree.graphic();
        const TaggedValue raw = tree.get(graphic, "rawText");
        ASSERT_EQ(Nerith::stringOf(raw)->length(), 1);
        EXPECT_EQ(Nerith::stringOf(raw)->charAt(0), u'\uFDEF');
        EXPECT_EQ(tree.getText(graphic, "text"), "");
        EXPECT_EQ(scene.core.valueToNumber(tree.get(Nerith::scriptObjectOf(scene.toplevel->playerClass(
                                                        Abc::ContentElement::kClassId)->toValue()),
                                                    "GRAPHIC_ELEMENT")),
                  65007);
        EXPECT_EQ(tree.getText(tree.textElement("x"), "textRotation"), "rotate0");
    });
}

TEST_F(TextEngineElementsTest, AnElementBeginsAfterItsSiblingsOnlyInsideABlock) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Tree tree{scene};
        ScriptInstance* abc = tree.textElement("abc");
        ScriptInstance* group = tree.group({tree.graphic(), abc});
        EXPECT_EQ(tree.getInt(abc, "textBlockBeginIndex"), -1);
        ScriptInstance* block = tree.make(Abc::TextBlock::kClassId, {group->toValue()});
        EXPECT_EQ(tree.getInt(abc, "textBlockBeginIndex"), 1);
        EXPECT_EQ(Nerith::scriptObjectOf(tree.get(abc, "textBlock")), block);
        EXPECT_EQ(Nerith::scriptObjectOf(tree.get(abc, "groupElement")), group);
        EXPECT_EQ(tree.getInt(group, "textBlockBeginIndex"), 0);
        EXPECT_EQ(tree.setting(block, "content", Nerith::kNullObjectValue).id, -1);
        EXPECT_EQ(tree.getInt(abc, "textBlockBeginIndex"), -1) << "the old content leaves the block";
        EXPECT_EQ(tree.setting(block, "content", abc->toValue()).id, 2004) << "a grouped element";
    });
}

TEST_F(TextEngineElementsTest, AGroupJoinsItsChildrensTextsAndFindsTheOneAtAnIndex) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Tree tree{scene};
        ScriptInstance* cd = tree.textElement("cd");
        ScriptInstance* group = tree.group({tree.textElement("ab"), tree.textElement(""), cd});
        EXPECT_EQ(tree.getText(group, "rawText"), "abcd");
        EXPECT_EQ(tree.getText(group, "text"), "abcd");
        EXPECT_EQ(Nerith::scriptObjectOf(tree.call(group, "getElementAtCharIndex", {tree.index(2)})), cd);
        EXPECT_EQ(tree.calling(group, "getElementAtCharIndex", {tree.index(4)}).id, 2006);
        EXPECT_EQ(tree.calling(group, "getElementAt", {tree.index(3)}).id, 2006);
        EXPECT_EQ(tree.getInt(tree.make(Abc::GroupElement::kClassId), "elementCount"), 0);
        EXPECT_EQ(tree.getText(tree.make(Abc::GroupElement::kClassId), "rawText"), "(null)");
        EXPECT_EQ(tree.getInt(group, "textBlockBeginIndex"), -1);
        EXPECT_EQ(scene.core.valueToNumber(tree.call(group, "getElementIndex", {cd->toValue()})), 2);
    });
}

TEST_F(TextEngineElementsTest, SetElementsRefusesAWrongVectorWholeAndChangesNothing) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Tree tree{scene};
        ScriptInstance* a = tree.textElement("a");
        ScriptInstance* group = tree.group({a, tree.textElement("b")});
        ScriptInstance* fresh = tree.textElement("c");
        ScriptInstance* parented = tree.textElement("p");
        tree.group({parented});
        const struct {
            const char* what;
            ScriptInstance* vector;
        } refused[] = {
            {"twice", tree.vector({fresh, fresh})},
            {"null", tree.vector({fresh, nullptr})},
            {"itself", tree.vector({group})},
            {"parented", tree.vector({parented})},
            {"own child", tree.vector({a})},
        };
        for (const auto& c : refused) {
            EXPECT_EQ(tree.calling(group, "setElements", {c.vector->toValue()}).id, 2004) << c.what;
            EXPECT_EQ(tree.children(group), "a|b") << c.what;
        }
        EXPECT_EQ(Nerith::scriptObjectOf(tree.get(fresh, "groupElement")), nullptr);
        tree.call(group, "setElements", {tree.vector({})->toValue()});
        EXPECT_EQ(tree.children(group), "a|b") << "an empty vector changes nothing";
        tree.call(group, "setElements", {Nerith::kNullObjectValue});
        EXPECT_EQ(tree.getInt(group, "elementCount"), 0);
    });
}

TEST_F(TextEngineElementsTest, GroupOperationsRestructureTheTreeOrRefuseWithoutChange) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Tree tree{scene};
        ScriptInstance* three = tree.group({tree.textElement("ab"), tree.textElement("cd"), tree.textElement("ef")});
        EXPECT_EQ(tree.calling(three, "groupElements", {tree.index(3), tree.index(3)}).id, 2006);
        ScriptInstance* empty =
            Nerith::scriptObjectOf(tree.call(three, "groupElements", {tree.index(1), tree.index(1)}));
        EXPECT_EQ(tree.getInt(three, "elementCount"), 4);
        EXPECT_EQ(tree.childAt(three, 1), empty);
        tree.call(three, "ungroupElements", {tree.index(1)});
        EXPECT_EQ(tree.children(three), "ab|(null)|cd|ef") << "a group without children stays";
        EXPECT_EQ(tree.calling(three, "ungroupElements", {tree.index(0)}).id, 2004);
        tree.call(three, "replaceElements", {tree.index(1), tree.index(2), Nerith::kNullObjectValue});
        EXPECT_EQ(tree.children(three), "ab|cd|ef");

        ScriptInstance* pair = Nerith::scriptObjectOf(tree.call(three, "groupElements", {tree.index(1), tree.index(3)}));
        EXPECT_EQ(tree.children(three), "ab|cdef");
        EXPECT_EQ(Nerith::scriptObjectOf(tree.get(tree.childAt(pair, 0), "groupElement")), pair);
        tree.call(three, "ungroupElements", {tree.index(1)});
        EXPECT_EQ(tree.children(three), "ab|cd|ef");
        EXPECT_EQ(Nerith::scriptObjectOf(tree.get(tree.childAt(three, 2), "groupElement")), three);

        // An end before the begin would splice away children still linked here.
        EXPECT_EQ(tree.calling(three, "replaceElements", {tree.index(2), tree.index(1), Nerith::kNullObjectValue}).id,
                  2006);
        EXPECT_EQ(tree.children(three), "ab|cd|ef");
        EXPECT_EQ(tree.calling(three, "mergeTextElements", {tree.index(2), tree.index(1)}).id, 2006);

        ScriptInstance* first = tree.childAt(three, 0);
        EXPECT_EQ(Nerith::scriptObjectOf(tree.call(three, "mergeTextElements", {tree.index(0), tree.index(2)})), first);
        EXPECT_EQ(tree.children(three), "abcd|ef");
        EXPECT_EQ(Nerith::scriptObjectOf(tree.call(three, "mergeTextElements", {tree.index(1), tree.index(1)})),
                  tree.childAt(three, 1));
    });
}

TEST_F(TextEngineElementsTest, SplittingKeepsTheSplitElementForTheTail) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Tree tree{scene};
        ScriptInstance* abc = tree.textElement("abc");
        ScriptInstance* group = tree.group({abc});
        EXPECT_EQ(tree.calling(group, "splitTextElement", {tree.index(0), tree.index(3)}).id, 2006);
        EXPECT_EQ(Nerith::scriptObjectOf(tree.call(group, "splitTextElement", {tree.index(0), tree.index(1)})), abc);
        EXPECT_EQ(tree.children(group), "a|bc");
        EXPECT_EQ(tree.get(tree.childAt(group, 0), "elementFormat"), tree.get(abc, "elementFormat"));
        ScriptInstance* mixed = tree.group({tree.textElement("a"), tree.graphic()});
        EXPECT_EQ(tree.calling(mixed, "mergeTextElements", {tree.index(0), tree.index(2)}).id, 2004);
        EXPECT_EQ(tree.calling(mixed, "splitTextElement", {tree.index(1), tree.index(0)}).id, 2004);
    });
}

TEST_F(TextEngineElementsTest, TextTurnsOnlyOneLevelDeep) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Tree tree{scene};
        ScriptInstance* inner = tree.textElement("x");
        ScriptInstance* group = tree.group({inner});
        EXPECT_EQ(tree.setting(group, "textRotation", tree.text("rotate180")).id, -1);
        EXPECT_EQ(tree.setting(inner, "textRotation", tree.text("rotate90")).id, 2004);
        EXPECT_EQ(tree.setting(group, "textRotation", tree.text("auto")).id, 2008);
        EXPECT_EQ(tree.setting(group, "textRotation", Nerith::kNullObjectValue).id, 2007);
        ScriptInstance* turned = tree.textElement("y");
        EXPECT_EQ(tree.setting(turned, "textRotation", tree.text("rotate90")).id, -1);
        EXPECT_EQ(tree.calling(group, "setElements", {tree.vector({turned})->toValue()}).id, 2004);
        ScriptInstance* plain = tree.group({tree.textElement("z")});
        tree.call(plain, "setElements", {tree.vector({turned})->toValue()});
        EXPECT_EQ(tree.setting(plain, "textRotation", tree.text("rotate270")).id, 2004);
    });
}

TEST_F(TextEngineElementsTest, ABlockChecksLineCreationBeforeItLaysOut) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Tree tree{scene};
        ScriptInstance* empty = tree.make(Abc::TextBlock::kClassId);
        EXPECT_EQ(tree.call(empty, "createTextLine", {Nerith::kNullObjectValue, tree.number(-5)}),
                  Nerith::kNullObjectValue)
            << "no content answers null whatever the arguments";
        ScriptInstance* block = tree.make(Abc::TextBlock::kClassId, {tree.textElement("abc")->toValue()});
        EXPECT_EQ(tree.calling(block, "createTextLine", {Nerith::kNullObjectValue, tree.number(1000000.5)}).id, 2004);
        EXPECT_EQ(tree.calling(block, "createTextLine", {Nerith::kNullObjectValue, tree.number(-1)}).id, 2004);
        EXPECT_EQ(tree.call(block, "createTextLine", {Nerith::kNullObjectValue, tree.number(0)}),
                  Nerith::kNullObjectValue);
        EXPECT_NE(scene.block.call(Globals::invoke2, {block->toValue(), tree.text("createTextLine"),
                                                      Nerith::kNullObjectValue, tree.number(100)}),
                  Nerith::kNullObjectValue)
            << "content code's call lays the line out";
        EXPECT_EQ(tree.calling(block, "getTextLineAtCharIndex", {tree.index(3)}).id, 2006);
        EXPECT_EQ(tree.calling(block, "getTextLineAtCharIndex", {tree.index(-1)}).id, 2006);
        EXPECT_EQ(tree.calling(block, "releaseLines", {Nerith::kNullObjectValue, Nerith::kNullObjectValue}).id, 2007);
        EXPECT_EQ(tree.get(block, "firstInvalidLine"), Nerith::kNullObjectValue);
    });
}

TEST_F(TextEngineElementsTest, ABlockKeepsCopiesOfItsJustifierAndTabStops) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Tree tree{scene};
        ScriptInstance* block = tree.make(Abc::TextBlock::kClassId);
        ScriptInstance* first = Nerith::scriptObjectOf(tree.get(block, "textJustifier"));
        ScriptInstance* second = Nerith::scriptObjectOf(tree.get(block, "textJustifier"));
        EXPECT_NE(first, second);
        EXPECT_EQ(first->traits(), scene.toplevel->playerClass(Abc::SpaceJustifier::kClassId)->instanceTraits());
        EXPECT_EQ(tree.getText(first, "locale"), "en");
        EXPECT_EQ(tree.getText(block, "lineRotation"), "rotate0");
        EXPECT_EQ(tree.getText(block, "baselineZero"), "roman");

        const auto stops = [&](std::initializer_list<double> positions) {
            auto* made = static_cast<Nerith::ObjectVectorObject*>(Nerith::VectorClass::newVector(
                scene.toplevel, scene.toplevel->playerClass(Abc::TabStop::kClassId), uint32_t(positions.size())));
            uint32_t i = 0;
            for (double position : positions)
                made->storeElement(i++, tree.make(Abc::TabStop::kClassId, {tree.text("start"), tree.number(position)})
                                            ->toValue());
            scene.keep(made);
            return made;
        };
        ScriptInstance* given = stops({10, 10, 20});
        EXPECT_EQ(tree.setting(block, "tabStops", given->toValue()).id, -1);
        EXPECT_EQ(tree.setting(block, "tabStops", stops({10, 5})->toValue()).id, 2004);
        auto* kept = static_cast<Nerith::ObjectVectorObject*>(Nerith::scriptObjectOf(tree.get(block, "tabStops")));
        ASSERT_EQ(kept->getLength(), 3u) << "the old stops stay";
        ScriptInstance* keptStop = Nerith::scriptObjectOf(kept->elementAt(2));
        tree.setting(Nerith::scriptObjectOf(static_cast<Nerith::ObjectVectorObject*>(given)->elementAt(2)), "position",
                     tree.number(99));
        tree.setting(keptStop, "position", tree.number(77));
        auto* again = static_cast<Nerith::ObjectVectorObject*>(Nerith::scriptObjectOf(tree.get(block, "tabStops")));
        EXPECT_EQ(scene.core.valueToNumber(tree.get(Nerith::scriptObjectOf(again->elementAt(2)), "position")), 20);
        EXPECT_EQ(tree.making(Abc::TabStop::kClassId, {tree.text("start"), tree.number(-1)}).id, 2004);
        EXPECT_EQ(tree.making(Abc::TabStop::kClassId, {tree.text("left")}).id, 2008);

        EXPECT_EQ(tree.setting(block, "bidiLevel", tree.index(-1)).id, 2004);
        EXPECT_EQ(tree.setting(block, "baselineZero", tree.text("useDominantBaseline")).id, 2008);
        EXPECT_EQ(tree.setting(block, "textJustifier", Nerith::kNullObjectValue).id, 2007);
    });
}

TEST_F(TextEngineElementsTest, LayoutSettingsAndContentChangesDropTheParagraphButBaselinesDoNot) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Tree tree{scene};
        ScriptInstance* text = tree.textElement("ab cd");
        auto* block = static_cast<PlayerScript::TextBlockObject*>(tree.make(Abc::TextBlock::kClassId, {text->toValue()}));
        const auto built = [&] {
            tree.call(block, "findNextAtomBoundary", {tree.index(0)});
            return block->paragraphState() == PlayerScript::TextBlockObject::kParagraphBuilt;
        };
        const struct {
            const char* what;
            ScriptInstance* target;
            const char* property;
            TaggedValue value;
            bool drops;
        } changes[] = {
            {"baselineZero", block, "baselineZero", tree.text("ascent"), false},
            {"baselineFontSize", block, "baselineFontSize", tree.number(20), false},
            {"lineRotation", block, "lineRotation", tree.text("rotate90"), true},
            {"bidiLevel", block, "bidiLevel", tree.index(1), true},
            {"textJustifier", block, "textJustifier", tree.make(Abc::SpaceJustifier::kClassId)->toValue(), true},
            {"tabStops", block, "tabStops", Nerith::kNullObjectValue, true},
            {"text", text, "text", tree.text("xy"), true},
            {"elementFormat", text, "elementFormat", tree.format()->toValue(), true},
            {"content", block, "content", tree.textElement("z")->toValue(), true},
        };
        for (const auto& c : changes) {
            ASSERT_TRUE(built()) << c.what;
            EXPECT_EQ(tree.setting(c.target, c.property, c.value).id, -1) << c.what;
            EXPECT_EQ(block->paragraphState() == PlayerScript::TextBlockObject::kParagraphStale, c.drops) << c.what;
        }
    });
}

TEST_F(TextEngineElementsTest, MirrorRegionsAreTheEnginesAndCompositionRangesKeepTheirValues) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Tree tree{scene};
        EXPECT_EQ(tree.making(Abc::TextLineMirrorRegion::kClassId).id, 2012);
        ScriptInstance* range = tree.make(Abc::CompositionAttributeRange::kClassId,
                                          {tree.index(1), tree.index(3), Nerith::kTrueValue, Nerith::kFalseValue});
        EXPECT_EQ(tree.getInt(range, "relativeStart"), 1);
        EXPECT_EQ(tree.getInt(range, "relativeEnd"), 3);
        EXPECT_EQ(tree.get(range, "selected"), Nerith::kTrueValue);
        EXPECT_EQ(tree.get(range, "converted"), Nerith::kFalseValue);
    });
}

TEST_F(TextEngineElementsTest, BoundariesComeFromTheBlocksParagraph) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Tree tree{scene};
        ScriptInstance* block = tree.make(
            Abc::TextBlock::kClassId, {tree.group({tree.textElement("ab"), tree.textElement16(u" c\U0001F600d")})->toValue()});
        const auto boundary = [&](const char* method, int32_t index) {
            return int32_t(scene.core.valueToNumber(tree.call(block, method, {tree.index(index)})));
        };
        EXPECT_EQ(boundary("findNextAtomBoundary", 0), 1);
        EXPECT_EQ(boundary("findNextAtomBoundary", 4), 6) << "a surrogate pair is one atom";
        EXPECT_EQ(boundary("findPreviousAtomBoundary", 6), 4);
        EXPECT_EQ(boundary("findNextWordBoundary", 0), 2) << "the space is a word of its own";
        EXPECT_EQ(boundary("findNextWordBoundary", 2), 3);
        EXPECT_EQ(boundary("findPreviousWordBoundary", 2), 0);
        const Raised past = tree.calling(block, "findNextAtomBoundary", {tree.index(7)});
        EXPECT_EQ(past.name, "RangeError");
        EXPECT_EQ(past.id, 2006);
        EXPECT_EQ(boundary("findNextAtomBoundary", 6), 7) << "the text's end";
        const Raised none = tree.calling(block, "findPreviousAtomBoundary", {tree.index(0)});
        EXPECT_EQ(none.name, "ArgumentError");
        EXPECT_EQ(none.id, 2006);
        EXPECT_EQ(tree.calling(tree.make(Abc::TextBlock::kClassId), "findNextAtomBoundary", {tree.index(0)}).name,
                  "RangeError");

        // Errors of the paragraph's building are reported, not raised; the
        // search then finds nothing in what was built.
        const struct {
            std::u16string text;
            bool formatted;
            const char* reported;
        } broken[] = {{u"abc", false, "2175"}, {std::u16string(u"a") + char16_t(0xD800) + u"b", true, "2192"}};
        for (const auto& c : broken) {
            ScriptInstance* element =
                tree.make(Abc::TextElement::kClassId,
                          {Nerith::stringValue(scene.core.newStringUTF16(c.text.data(), int32_t(c.text.size()))),
                           c.formatted ? tree.format()->toValue() : Nerith::kNullObjectValue});
            ScriptInstance* failing = tree.make(Abc::TextBlock::kClassId, {element->toValue()});
            scene.console.clear();
            EXPECT_EQ(tree.calling(failing, "findNextAtomBoundary", {tree.index(0)}).id, 2006);
            EXPECT_NE(scene.console.text().find(c.reported), std::string::npos) << scene.console.text();
        }
    });
}

}  // namespace
}  // namespace player_script_testing
