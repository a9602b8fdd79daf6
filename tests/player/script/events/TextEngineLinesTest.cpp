// Text lines as content code makes them: the block's chain and the results
// of line creation, validity and invalidation, atoms, metrics and the
// debug dump.
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "tests/player/script/events/TextEngineTree.h"
#include "text/engine/script/GlyphBatch.h"
#include "text/engine/script/TextBlockObject.h"
#include "text/engine/script/TextDumpWriter.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/script/events/EventObject.h"
#include "player/CorePlayer.h"
#include "text/engine/script/TextLineObject.h"
#include "vm/core/AvmCore.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace Globals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
using PlayerScript::TextLineObject;

class TextEngineLinesTest : public EventTest {};

struct Lines : Tree {
    ScriptInstance* block(ScriptInstance* content) { return make(Abc::TextBlock::kClassId, {content->toValue()}); }
    // As content code calls it (lines are display objects of its context).
    ScriptInstance* next(ScriptInstance* block, ScriptInstance* previous, double width, bool fit = false) {
        const TaggedValue previousValue = previous != nullptr ? previous->toValue() : Nerith::kNullObjectValue;
        ScriptInstance* line = Nerith::scriptObjectOf(scene.block.call(
            EventsBlock::Script_DisplayPropertiesTest::Global::Name::invoke4,
            {block->toValue(), text("createTextLine"), previousValue, number(width), number(0),
             fit ? Nerith::kTrueValue : Nerith::kFalseValue}));
        // Lines the block lets go of stay alive while the test reads them.
        if (line != nullptr)
            scene.keep(line);
        return line;
    }
    ScriptInstance* graphic(ScriptInstance* shown, double width, double height) {
        ScriptInstance* made = make(Abc::GraphicElement::kClassId,
                                    {Nerith::kNullObjectValue, number(width), number(height), format()->toValue()});
        setting(made, "graphic", shown->toValue());
        return made;
    }
    // Every line of the block at `width`, made until the block is complete.
    std::vector<ScriptInstance*> all(ScriptInstance* block, double width) {
        std::vector<ScriptInstance*> made;
        for (ScriptInstance* line = next(block, nullptr, width); line != nullptr;
             line = next(block, made.back(), width))
            made.push_back(line);
        return made;
    }
    std::string validities(ScriptInstance* block) {
        std::string all;
        for (ScriptInstance* line = Nerith::scriptObjectOf(get(block, "firstLine")); line != nullptr;
             line = Nerith::scriptObjectOf(get(line, "nextLine")))
            all += (all.empty() ? "" : " ") + getText(line, "validity");
        return all;
    }
    ScriptInstance* redFormat() {
        ScriptInstance* red = format();
        setting(red, "color", number(0xFF0000));
        return red;
    }
};

TEST_F(TextEngineLinesTest, ABlockMakesLinesOneByOneIntoAChainThatCoversItsText) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Lines tree{scene};
        const char* words = "one two three four five six seven eight nine ten";
        ScriptInstance* block = tree.block(tree.textElement(words));
        const std::vector<ScriptInstance*> lines = tree.all(block, 60);
        ASSERT_GT(lines.size(), 2u) << scene.console.text();
        EXPECT_EQ(tree.getText(block, "textLineCreationResult"), "complete");
        EXPECT_EQ(Nerith::scriptObjectOf(tree.get(block, "firstLine")), lines.front());
        EXPECT_EQ(Nerith::scriptObjectOf(tree.get(block, "lastLine")), lines.back());
        int32_t covered = 0;
        for (size_t i = 0; i < lines.size(); i++) {
            EXPECT_EQ(tree.getInt(lines[i], "textBlockBeginIndex"), covered) << i;
            covered += tree.getInt(lines[i], "rawTextLength");
            EXPECT_EQ(Nerith::scriptObjectOf(tree.get(lines[i], "textBlock")), block);
            EXPECT_EQ(Nerith::scriptObjectOf(tree.get(lines[i], "previousLine")), i > 0 ? lines[i - 1] : nullptr);
            EXPECT_LE(scene.core.valueToNumber(tree.get(lines[i], "textWidth")), 60) << i;
            EXPECT_GT(tree.getInt(lines[i], "atomCount"), 0);
        }
        // The memory report counts the line's node with the container.
        auto* first = static_cast<PlayerScript::TextLineObject*>(lines.front());
        EXPECT_EQ(first->memorySize(), first->ContainerObject::memorySize() + 200);
        EXPECT_EQ(covered, int32_t(std::string(words).size()));
        EXPECT_EQ(Nerith::scriptObjectOf(tree.call(block, "getTextLineAtCharIndex", {tree.index(covered - 1)})),
                  lines.back());
        EXPECT_EQ(tree.calling(block, "getTextLineAtCharIndex", {tree.index(covered)}).id, 2006);

        ScriptInstance* narrow = tree.block(tree.textElement("wide"));
        EXPECT_EQ(tree.next(narrow, nullptr, 0.5), nullptr);
        EXPECT_EQ(tree.getText(narrow, "textLineCreationResult"), "insufficientWidth");
        EXPECT_NE(tree.next(narrow, nullptr, 0.5, true), nullptr) << "fitSomething fits a cluster anyway";
    });
}

// A soft hyphen inside the word that overflows a line ends the line there,
// drawn as a hyphen; the rest of the word starts the next line. A line made
// again over the hyphenated text, and the lines after it, still cover the
// text, which the next line goes on from.
TEST_F(TextEngineLinesTest, ASoftHyphenEndsALineWithAVisibleHyphen) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Lines tree{scene};
        const auto widthOf = [&](const char16_t* text) {
            ScriptInstance* line = tree.next(tree.block(tree.textElement16(text)), nullptr, 1000);
            return scene.core.valueToNumber(tree.get(line, "textWidth"));
        };
        const double hyphenated = widthOf(u"xx abc-"), bare = widthOf(u"xx abc"), whole = widthOf(u"xx abcdef");
        ASSERT_GT(hyphenated, bare);
        ASSERT_GT(whole, hyphenated + 2);
        const std::u16string text = u"xx abc\u00ADdef xx abc\u00ADdef";
        const auto lengths = [&](const std::vector<ScriptInstance*>& lines) {
            std::string all;
            for (ScriptInstance* line : lines)
                all += (all.empty() ? "" : " ") + std::to_string(tree.getInt(line, "rawTextLength"));
            return all;
        };
        ScriptInstance* block = tree.block(tree.textElement16(text));
        const std::vector<ScriptInstance*> lines = tree.all(block, hyphenated + 1);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lengths(lines).substr(0, 2), "7 ") << lengths(lines);
        EXPECT_NEAR(scene.core.valueToNumber(tree.get(lines[0], "textWidth")), hyphenated, 0.5) << "the hyphen is drawn";

        ScriptInstance* again = tree.block(tree.textElement16(text));
        ScriptInstance* first = tree.next(again, nullptr, hyphenated + 1);
        ScriptInstance* second = tree.next(again, first, hyphenated + 1);
        ASSERT_NE(second, nullptr);
        first = tree.next(again, nullptr, hyphenated + 1);
        std::vector<ScriptInstance*> remade{first, second};
        for (ScriptInstance* line = tree.next(again, second, hyphenated + 1); line != nullptr;
             line = tree.next(again, remade.back(), hyphenated + 1))
            remade.push_back(line);
        EXPECT_EQ(lengths(remade), lengths(lines));
    });
}

// A graphic element without a graphic takes no place in the layout, yet
// its placeholder is text a line holds: leading or trailing, the lines still
// cover the whole text from 0.
// Text changed after the lines over a soft hyphen builds the paragraph
// again without the hyphen those lines' breaks drew: the next line still
// starts where the kept line ends.
TEST_F(TextEngineLinesTest, ALineAfterAParagraphBuiltAgainStartsWhereTheKeptLineEnds) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Lines tree{scene};
        ScriptInstance* probe = tree.next(tree.block(tree.textElement16(u"xx abc-")), nullptr, 1000);
        const double width = scene.core.valueToNumber(tree.get(probe, "textWidth")) + 1;
        ScriptInstance* tail = tree.textElement("zz zz");
        ScriptInstance* block = tree.block(tree.group({tree.textElement16(u"xx abc\u00ADdef xx abc\u00ADdef "), tail}));
        const std::vector<ScriptInstance*> lines = tree.all(block, width);
        ASSERT_GE(lines.size(), 4u);
        ASSERT_EQ(tree.getInt(lines[0], "rawTextLength"), 7);
        tree.setting(tail, "text", tree.text("yy yy"));
        ScriptInstance* invalid = Nerith::scriptObjectOf(tree.get(block, "firstInvalidLine"));
        ASSERT_NE(invalid, nullptr);
        ScriptInstance* kept = Nerith::scriptObjectOf(tree.get(invalid, "previousLine"));
        ASSERT_NE(kept, nullptr);
        ScriptInstance* next = tree.next(block, kept, width);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(tree.getInt(next, "textBlockBeginIndex"),
                  tree.getInt(kept, "textBlockBeginIndex") + tree.getInt(kept, "rawTextLength"));
    });
}

TEST_F(TextEngineLinesTest, GraphicElementsWithoutAGraphicStayInsideTheLines) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Lines tree{scene};
        const auto bare = [&] {
            return tree.make(Abc::GraphicElement::kClassId,
                             {Nerith::kNullObjectValue, tree.number(10), tree.number(10), tree.format()->toValue()});
        };
        ScriptInstance* group = tree.group({bare(), tree.textElement("one two three"), bare()});
        ScriptInstance* block = tree.block(group);
        const std::vector<ScriptInstance*> lines = tree.all(block, 40);
        ASSERT_GT(lines.size(), 1u) << scene.console.text();
        int32_t covered = 0;
        for (size_t i = 0; i < lines.size(); i++) {
            EXPECT_EQ(tree.getInt(lines[i], "textBlockBeginIndex"), covered) << i;
            covered += tree.getInt(lines[i], "rawTextLength");
        }
        EXPECT_EQ(covered, 15);
        // One more after the lines were made: the last line is to be made
        // again to hold it.
        tree.call(group, "replaceElements", {tree.index(3), tree.index(3), tree.vector({bare()})->toValue()});
        EXPECT_EQ(tree.getText(lines.back(), "validity"), "invalid");
    });
}

// Edits that take text away invalidate the lines over it: the group's
// children cleared, the last element's text emptied or cut.
TEST_F(TextEngineLinesTest, TextTakenAwayInvalidatesTheLinesOverIt) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Lines tree{scene};
        const struct {
            const char* edit;
        } cases[] = {{"setElements"}, {"text"}, {"replaceText"}};
        for (const auto& c : cases) {
            ScriptInstance* last = tree.textElement("two");
            ScriptInstance* group = tree.group({tree.textElement("one "), last});
            ScriptInstance* block = tree.block(group);
            ASSERT_EQ(tree.all(block, 400).size(), 1u) << c.edit;
            if (std::string(c.edit) == "setElements")
                tree.call(group, "setElements", {Nerith::kNullObjectValue});
            else if (std::string(c.edit) == "text")
                tree.setting(last, "text", tree.text(""));
            else
                tree.call(last, "replaceText", {tree.index(1), tree.index(3), Nerith::kNullObjectValue});
            EXPECT_EQ(tree.validities(block), "invalid") << c.edit;
        }
    });
}

TEST_F(TextEngineLinesTest, LayoutChangesInvalidateEveryLineButBaselineZeroDoesNot) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Lines tree{scene};
        const struct {
            const char* property;
            TaggedValue value;
            const char* after;
        } changes[] = {
            {"baselineZero", tree.text("ascent"), "valid valid valid"},
            {"baselineFontSize", tree.number(30), "valid valid valid"},
            {"lineRotation", tree.text("rotate180"), "invalid invalid invalid"},
            {"bidiLevel", tree.index(1), "invalid invalid invalid"},
            {"textJustifier", tree.make(Abc::SpaceJustifier::kClassId)->toValue(), "invalid invalid invalid"},
            {"tabStops", Nerith::kNullObjectValue, "invalid invalid invalid"},
            {"content", tree.textElement("new")->toValue(), "invalid invalid invalid"},
        };
        for (const auto& c : changes) {
            ScriptInstance* block = tree.block(tree.textElement("aaaa bbbb cccc"));
            ASSERT_EQ(tree.all(block, 40).size(), 3u) << c.property;
            EXPECT_EQ(tree.setting(block, c.property, c.value).id, -1) << c.property;
            EXPECT_EQ(tree.validities(block), c.after) << c.property;
        }
    });
}

TEST_F(TextEngineLinesTest, ALineMadeAgainEndingWhereItDidRestoresTheLinesAfterIt) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Lines tree{scene};
        ScriptInstance* block = tree.block(tree.textElement("aaaa bbbb cccc"));
        const std::vector<ScriptInstance*> lines = tree.all(block, 40);
        ASSERT_EQ(lines.size(), 3u);
        ScriptInstance* again = tree.next(block, nullptr, 40);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(tree.validities(block), "valid valid valid");
        EXPECT_EQ(Nerith::scriptObjectOf(tree.get(again, "nextLine")), lines[1]);
        EXPECT_EQ(tree.getText(lines[0], "validity"), "invalid");
        EXPECT_EQ(tree.get(block, "firstInvalidLine"), Nerith::kNullObjectValue);

        // Ending elsewhere leaves the later lines possibly invalid, and a
        // possibly invalid line cannot be built on.
        ScriptInstance* shorter = tree.next(block, nullptr, 15);
        ASSERT_NE(shorter, nullptr);
        EXPECT_EQ(tree.getText(lines[1], "validity"), "possiblyInvalid");
        EXPECT_EQ(Nerith::scriptObjectOf(tree.get(block, "firstInvalidLine")), again);
        EXPECT_EQ(tree.calling(block, "createTextLine", {lines[1]->toValue(), tree.number(40)}).id, 2004);

        // A re-created line is the same object, valid again in its place.
        ScriptInstance* again2 = tree.block(tree.textElement("aaaa bbbb cccc"));
        const std::vector<ScriptInstance*> made = tree.all(again2, 40);
        tree.setting(made[1], "userData", tree.text("mine"));
        ScriptInstance* remade = Nerith::scriptObjectOf(scene.block.call(
            Globals::invoke3, {again2->toValue(), tree.text("recreateTextLine"), made[1]->toValue(),
                               made[0]->toValue(), tree.number(40)}));
        EXPECT_EQ(remade, made[1]);
        EXPECT_EQ(tree.getText(made[1], "validity"), "valid");
        EXPECT_TRUE(Nerith::isNull(tree.get(made[1], "userData")));
        EXPECT_EQ(Nerith::scriptObjectOf(tree.get(made[0], "nextLine")), made[1]);
        EXPECT_EQ(tree.getInt(made[1], "textBlockBeginIndex"), tree.getInt(made[0], "rawTextLength"));
        EXPECT_EQ(tree.calling(again2, "recreateTextLine", {made[1]->toValue(), made[1]->toValue()}).id, 2004);

        // A released range leaves the lines after it invalid.
        ScriptInstance* other = tree.block(tree.textElement("aaaa bbbb cccc"));
        const std::vector<ScriptInstance*> three = tree.all(other, 40);
        EXPECT_EQ(tree.calling(other, "releaseLines", {three[1]->toValue(), three[0]->toValue()}).id, -1);
        EXPECT_EQ(tree.get(three[0], "textBlock"), Nerith::kNullObjectValue);
        EXPECT_EQ(Nerith::scriptObjectOf(tree.get(other, "firstLine")), three[2]);
        EXPECT_EQ(tree.validities(other), "invalid");
        EXPECT_EQ(tree.calling(other, "releaseLines", {three[0]->toValue(), three[0]->toValue()}).id, 2004);
    });
}

// Once the first line is taken for a line further on, the text before the
// chain's new first line has no line: lines found by text index still
// answer the line whose own range holds it, so the lines made again from
// the start fill the text without gaps.
TEST_F(TextEngineLinesTest, LinesMadeAgainBeforeAChainThatNoLongerStartsAtZeroLeaveNoGap) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Lines tree{scene};
        ScriptInstance* block = tree.block(tree.textElement("aaaa bbbb cccc dddd"));
        const std::vector<ScriptInstance*> lines = tree.all(block, 40);
        ASSERT_EQ(lines.size(), 4u);
        const auto chain = [&] {
            std::string all;
            for (ScriptInstance* line = Nerith::scriptObjectOf(tree.get(block, "firstLine")); line != nullptr;
                 line = Nerith::scriptObjectOf(tree.get(line, "nextLine")))
                all += (all.empty() ? "" : " ") + std::to_string(tree.getInt(line, "textBlockBeginIndex")) + "+" +
                       std::to_string(tree.getInt(line, "rawTextLength")) + tree.getText(line, "validity").substr(0, 1);
            return all;
        };
        ScriptInstance* moved = Nerith::scriptObjectOf(scene.block.call(
            Globals::invoke3, {block->toValue(), tree.text("recreateTextLine"), lines[0]->toValue(),
                               lines[1]->toValue(), tree.number(40)}));
        ASSERT_EQ(moved, lines[0]);
        EXPECT_EQ(chain(), "5+5i 10+5v 15+4i");
        ScriptInstance* first = tree.next(block, nullptr, 40);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(chain(), "0+5v 5+5i 10+5p 15+4i");
        EXPECT_EQ(Nerith::scriptObjectOf(tree.call(block, "getTextLineAtCharIndex", {tree.index(12)})), moved);
        ScriptInstance* line = first;
        for (int made = 0; line != nullptr && made < 10; made++) {
            ScriptInstance* invalid = Nerith::scriptObjectOf(tree.get(block, "firstInvalidLine"));
            if (invalid == nullptr)
                line = tree.next(block, Nerith::scriptObjectOf(tree.get(block, "lastLine")), 40);
            else
                line = tree.next(block, Nerith::scriptObjectOf(tree.get(invalid, "previousLine")), 40);
        }
        EXPECT_EQ(line, nullptr);
        EXPECT_EQ(chain(), "0+5v 5+5v 10+5v 15+4v");
        EXPECT_EQ(tree.getText(block, "textLineCreationResult"), "complete");
    });
}

TEST_F(TextEngineLinesTest, ValidityMovesOnlyForwardAndStaticLeavesTheBlock) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Lines tree{scene};
        ScriptInstance* block = tree.block(tree.textElement("aaaa bbbb"));
        const std::vector<ScriptInstance*> lines = tree.all(block, 40);
        ASSERT_EQ(lines.size(), 2u);
        ScriptInstance* line = lines[0];
        EXPECT_EQ(tree.setting(line, "validity", tree.text("invalid")).id, -1);
        EXPECT_EQ(Nerith::scriptObjectOf(tree.get(block, "firstInvalidLine")), line);
        EXPECT_EQ(tree.calling(block, "findNextAtomBoundary", {tree.index(1)}).id, 2160);
        EXPECT_EQ(tree.setting(line, "validity", tree.text("valid")).id, 2008);
        EXPECT_EQ(tree.setting(line, "validity", tree.text("static")).id, -1);
        EXPECT_EQ(tree.get(line, "textBlock"), Nerith::kNullObjectValue);
        EXPECT_EQ(tree.setting(line, "validity", tree.text("invalid")).id, 2008);
        EXPECT_EQ(tree.setting(line, "validity", Nerith::kNullObjectValue).id, 2007);
        EXPECT_EQ(tree.setting(lines[1], "validity", tree.text("possiblyInvalid")).id, 2008);
        EXPECT_EQ(tree.setting(lines[1], "tabIndex", tree.index(1)).id, 2181);
        EXPECT_EQ(tree.making(Abc::TextLine::kClassId).id, 2012);
    });
}

TEST_F(TextEngineLinesTest, AtomsCoverTheLinesTextInOrderEvenRightToLeft) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Lines tree{scene};
        for (const std::u16string& text : {std::u16string(u"ab c"), std::u16string(u"\u05e9\u05dc\u05d5\u05dd")}) {
            ScriptInstance* block = tree.block(tree.textElement16(text));
            ScriptInstance* line = tree.next(block, nullptr, 500);
            ASSERT_NE(line, nullptr);
            const int32_t atoms = tree.getInt(line, "atomCount");
            EXPECT_EQ(atoms, int32_t(text.size()));
            const bool rightToLeft = text[0] >= 0x0590;
            for (int32_t i = 0; i < atoms; i++) {
                const auto atom = [&](const char* method) {
                    return int32_t(scene.core.valueToNumber(tree.call(line, method, {tree.index(i)})));
                };
                EXPECT_LT(atom("getAtomTextBlockBeginIndex"), atom("getAtomTextBlockEndIndex")) << i;
                EXPECT_EQ(atom("getAtomBidiLevel"), rightToLeft ? 1 : 0);
                const int32_t begin = atom("getAtomTextBlockBeginIndex");
                EXPECT_EQ(int32_t(scene.core.valueToNumber(
                              tree.call(line, "getAtomIndexAtCharIndex", {tree.index(begin)}))),
                          i);
            }
            // Visual order: the first atom stands left of the last.
            const auto center = [&](int32_t i) {
                return scene.core.valueToNumber(tree.call(line, "getAtomCenter", {tree.index(i)}));
            };
            EXPECT_LT(center(0), center(atoms - 1));
            EXPECT_EQ(int32_t(scene.core.valueToNumber(
                          tree.call(line, "getAtomIndexAtCharIndex", {tree.index(int32_t(text.size()))}))),
                      -1);
            EXPECT_EQ(tree.calling(line, "getAtomBounds", {tree.index(atoms)}).id, 2006);
            // A point inside an atom's box finds it; one below the line
            // finds none.
            const int32_t leftmost = atoms - 1;
            ScriptInstance* box = Nerith::scriptObjectOf(tree.call(line, "getAtomBounds", {tree.index(leftmost)}));
            const double x = scene.core.valueToNumber(tree.get(box, "x")) + 1;
            EXPECT_EQ(int32_t(scene.core.valueToNumber(
                          tree.call(line, "getAtomIndexAtPoint", {tree.number(x), tree.number(-2)}))),
                      leftmost);
            EXPECT_EQ(int32_t(scene.core.valueToNumber(
                          tree.call(line, "getAtomIndexAtPoint", {tree.number(x), tree.number(60)}))),
                      -1);
            EXPECT_EQ(Nerith::UTF8Text(scene.core.valueToString(tree.call(line, "getAtomTextRotation", {tree.index(0)})))
                          .c_str(),
                      std::string("rotate0"));
        }
    });
}

TEST_F(TextEngineLinesTest, MetricsBaselinesAndAGraphicOnlyLine) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Lines tree{scene};
        ScriptInstance* line = tree.next(tree.block(tree.textElement("Hg")), nullptr, 500);
        ASSERT_NE(line, nullptr);
        const double ascent = scene.core.valueToNumber(tree.get(line, "ascent"));
        const double descent = scene.core.valueToNumber(tree.get(line, "descent"));
        EXPECT_GT(ascent, 0);
        EXPECT_GT(descent, 0);
        EXPECT_DOUBLE_EQ(scene.core.valueToNumber(tree.get(line, "textHeight")), ascent + descent);
        EXPECT_DOUBLE_EQ(scene.core.valueToNumber(tree.call(line, "getBaselinePosition", {tree.text("roman")})), 0);
        EXPECT_DOUBLE_EQ(scene.core.valueToNumber(tree.call(line, "getBaselinePosition", {tree.text("ascent")})),
                         -ascent);
        EXPECT_EQ(tree.calling(line, "getBaselinePosition", {tree.text("useDominantBaseline")}).id, 2008);
        EXPECT_NE(static_cast<TextLineObject*>(line)->glyphBounds()[0], 134217727);

        ScriptInstance* sprite = scene.newDisplayObject(Abc::Sprite::kClassId);
        ScriptInstance* graphic = tree.graphic(sprite, 20, 30);
        ScriptInstance* only = tree.next(tree.block(graphic), nullptr, 500);
        ASSERT_NE(only, nullptr);
        const int32_t* bounds = static_cast<TextLineObject*>(only)->glyphBounds();
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(bounds[i], 134217727) << "no glyphs";
        EXPECT_EQ(tree.get(only, "hasGraphicElement"), Nerith::kTrueValue);
        EXPECT_EQ(tree.getInt(only, "numChildren"), 1) << "the graphic's holder";
        EXPECT_EQ(Nerith::scriptObjectOf(tree.call(only, "getAtomGraphic", {tree.index(0)})), sprite);
        EXPECT_DOUBLE_EQ(scene.core.valueToNumber(tree.get(only, "totalAscent")), 30);
    });
}

TEST_F(TextEngineLinesTest, TabsMoveTheNextAtomToTheStopAndDecimalStopsAlignTheirToken) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Lines tree{scene};
        const auto atomLeft = [&](ScriptInstance* line, int32_t atom) {
            ScriptInstance* bounds = Nerith::scriptObjectOf(tree.call(line, "getAtomBounds", {tree.index(atom)}));
            return scene.core.valueToNumber(tree.get(bounds, "x"));
        };
        ScriptInstance* line = tree.next(tree.block(tree.textElement("a\tb")), nullptr, 500);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(tree.get(line, "hasTabs"), Nerith::kTrueValue);
        EXPECT_DOUBLE_EQ(atomLeft(line, 2), 48);

        ScriptInstance* block = tree.block(tree.textElement("\t12.5"));
        auto* stops = static_cast<Nerith::ObjectVectorObject*>(Nerith::VectorClass::newVector(
            scene.toplevel, scene.toplevel->playerClass(Abc::TabStop::kClassId), 1));
        stops->storeElement(0, tree.make(Abc::TabStop::kClassId, {tree.text("decimal"), tree.number(100), tree.text(".")})
                                   ->toValue());
        scene.keep(stops);
        tree.setting(block, "tabStops", stops->toValue());
        ScriptInstance* decimal = tree.next(block, nullptr, 500);
        ASSERT_NE(decimal, nullptr);
        EXPECT_NEAR(scene.core.valueToNumber(tree.call(decimal, "getAtomCenter", {tree.index(3)})), 100, 0.01)
            << "the token is centred on the stop";
    });
}

TEST_F(TextEngineLinesTest, ElementsWithEventMirrorsGetRegionsOverTheirAtoms) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Lines tree{scene};
        ScriptInstance* mirror = tree.make(Abc::EventDispatcher::kClassId);
        ScriptInstance* groupMirror = tree.make(Abc::EventDispatcher::kClassId);
        const auto mirrored = [&](const char* text, ScriptInstance* to) {
            return tree.make(Abc::TextElement::kClassId,
                             {tree.text(text), tree.format()->toValue(), to != nullptr ? to->toValue() : Nerith::kNullObjectValue});
        };
        ScriptInstance* ab = mirrored("ab ", mirror);
        ScriptInstance* group = tree.group({mirrored("x", nullptr), mirrored("y", nullptr)});
        tree.setting(group, "eventMirror", groupMirror->toValue());
        ScriptInstance* line = tree.next(tree.block(tree.group({ab, mirrored("cd ", nullptr), group})), nullptr, 500);
        ASSERT_NE(line, nullptr);
        auto* regions = static_cast<Nerith::ObjectVectorObject*>(Nerith::scriptObjectOf(tree.get(line, "mirrorRegions")));
        ASSERT_NE(regions, nullptr);
        ASSERT_EQ(regions->getLength(), 3u) << "one for ab, one for each child of the group";
        ScriptInstance* first = Nerith::scriptObjectOf(regions->elementAt(0));
        EXPECT_EQ(Nerith::scriptObjectOf(tree.get(first, "mirror")), mirror);
        EXPECT_EQ(Nerith::scriptObjectOf(tree.get(first, "element")), ab);
        EXPECT_EQ(Nerith::scriptObjectOf(tree.get(first, "textLine")), line);
        ScriptInstance* bounds = Nerith::scriptObjectOf(tree.get(first, "bounds"));
        EXPECT_GT(scene.core.valueToNumber(tree.get(bounds, "width")), 0);
        EXPECT_EQ(Nerith::scriptObjectOf(tree.call(line, "getMirrorRegion", {mirror->toValue()})), first);
        ScriptInstance* second = Nerith::scriptObjectOf(regions->elementAt(1));
        ScriptInstance* third = Nerith::scriptObjectOf(regions->elementAt(2));
        EXPECT_EQ(Nerith::scriptObjectOf(tree.get(second, "element")), group);
        EXPECT_EQ(Nerith::scriptObjectOf(tree.get(third, "previousRegion")), second);
        EXPECT_EQ(Nerith::scriptObjectOf(tree.get(second, "nextRegion")), third);
        tree.setting(line, "validity", tree.text("invalid"));
        const Raised gone = raised(scene.core, [&] { tree.get(first, "element"); });
        EXPECT_EQ(gone.id, 2160);
    });
}

// The line hands its events on to the mirrors of its regions: mouse events
// over a region to that region's mirror, the pointer's entering and leaving
// as "mouseOver" and "mouseOut" of their own, other events to every region.
TEST_F(TextEngineLinesTest, EventsReachTheMirrorsOfTheRegionsUnderThePointer) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Lines tree{scene};
        ScriptInstance* mirror = tree.make(Abc::EventDispatcher::kClassId);
        ScriptInstance* ab = tree.make(Abc::TextElement::kClassId, {tree.text("ab "), tree.format()->toValue(), mirror->toValue()});
        ScriptInstance* cd = tree.make(Abc::TextElement::kClassId, {tree.text("cd"), tree.format()->toValue()});
        ScriptInstance* line = tree.next(tree.block(tree.group({ab, cd})), nullptr, 500);
        ASSERT_NE(line, nullptr);
        ScriptInstance* log = scene.newLog();
        for (const char* type : {"click", "mouseMove", "mouseOver", "mouseOut", "custom"})
            scene.listen(mirror, type, scene.method(scene.newRecorder(type, log), "record"));
        auto* regions = static_cast<Nerith::ObjectVectorObject*>(Nerith::scriptObjectOf(tree.get(line, "mirrorRegions")));
        ASSERT_NE(regions, nullptr);
        ScriptInstance* bounds = Nerith::scriptObjectOf(tree.get(Nerith::scriptObjectOf(regions->elementAt(0)), "bounds"));
        const auto number = [&](const char* name) { return scene.core.valueToNumber(tree.get(bounds, name)); };
        const double insideX = number("x") + number("width") / 2, insideY = number("y") + number("height") / 2;
        const double outsideX = number("x") + number("width") + 5;
        const auto mouse = [&](const char* type, double x, double y) {
            scene.send(line, scene.construct(Abc::MouseEvent::kClassId, {tree.text(type), Nerith::kTrueValue,
                                                                        Nerith::kFalseValue, tree.number(x), tree.number(y)}));
        };
        mouse("mouseMove", insideX, insideY);
        mouse("click", insideX, insideY);
        mouse("mouseMove", outsideX, insideY);
        mouse("click", outsideX, insideY);
        scene.send(line, scene.newEvent("custom"));
        EXPECT_EQ(scene.entries(log), (std::vector<std::string>{"mouseMove@2", "mouseOver@2", "click@2", "mouseOut@2",
                                                                "custom@2"}));
        tree.setting(line, "validity", tree.text("invalid"));
        scene.send(line, scene.newEvent("custom"));
        EXPECT_EQ(scene.entries(log).size(), 5u) << "an invalid line mirrors nothing";
    });
}

TEST_F(TextEngineLinesTest, ATurnedGroupBecomesAnEmbeddedRunWithItsOwnAtoms) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Lines tree{scene};
        ScriptInstance* turned = tree.group({tree.textElement("up")});
        tree.setting(turned, "textRotation", tree.text("rotate90"));
        ScriptInstance* line = tree.next(tree.block(tree.group({tree.textElement("ab"), turned})), nullptr, 500);
        ASSERT_NE(line, nullptr) << scene.console.text();
        EXPECT_EQ(tree.getInt(line, "atomCount"), 4) << "the run's own atoms stand for it";
        const std::string dump = Nerith::UTF8Text(scene.core.valueToString(tree.call(line, "dump"))).c_str();
        EXPECT_NE(dump.find("<embeddedRun"), std::string::npos) << dump;
        EXPECT_NE(dump.find("rotation='90'"), std::string::npos) << dump;
        EXPECT_EQ(Nerith::UTF8Text(scene.core.valueToString(tree.call(line, "getAtomTextRotation", {tree.index(3)})))
                      .c_str(),
                  std::string("rotate90"));

        // An inline graphic of the turned group widens the run's line.
        ScriptInstance* tall = tree.group({tree.textElement("up"), tree.graphic(scene.newDisplayObject(Abc::Sprite::kClassId), 10, 40)});
        tree.setting(tall, "textRotation", tree.text("rotate90"));
        ScriptInstance* widened = tree.next(tree.block(tree.group({tree.textElement("ab"), tall})), nullptr, 500);
        ASSERT_NE(widened, nullptr) << scene.console.text();
        const std::string text = Nerith::UTF8Text(scene.core.valueToString(tree.call(widened, "dump"))).c_str();
        const size_t run = text.find("<embeddedRun");
        ASSERT_NE(run, std::string::npos) << text;
        const size_t ascent = text.find("<line ascent='", run);
        ASSERT_NE(ascent, std::string::npos) << text;
        EXPECT_GE(std::stod(text.substr(ascent + 14)), 40.0) << text;
    });
}

TEST_F(TextEngineLinesTest, TheDumpWritesFixedPointPlacesColoursAndStopsAtAnInvalidLine) {
    EXPECT_EQ(PlayerScript::layoutUnitsText(3072), "1.50000000000");
    EXPECT_EQ(PlayerScript::layoutUnitsText(24576), "12.00000000000");
    EXPECT_EQ(PlayerScript::layoutUnitsText(-1024), "-0.50000000000");
    EXPECT_EQ(PlayerScript::layoutUnitsText(1), "0.00048828125");
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Lines tree{scene};
        ScriptInstance* block = tree.block(tree.make(Abc::TextElement::kClassId, {tree.text("aaaa bbbb"), tree.redFormat()->toValue()}));
        const std::vector<ScriptInstance*> lines = tree.all(block, 40);
        ASSERT_EQ(lines.size(), 2u);
        const std::string line = Nerith::UTF8Text(scene.core.valueToString(tree.call(lines[0], "dump"))).c_str();
        EXPECT_EQ(line.rfind("<?xml version='1.0' encoding='UTF-8'?>\n<line", 0), 0u) << line;
        EXPECT_NE(line.find("color='#FFFF0000'"), std::string::npos) << line;
        EXPECT_NE(line.find("<glyph isEmbedded="), std::string::npos) << line;
        EXPECT_NE(line.find("<cluster xLeft='0.00000000000'"), std::string::npos) << line;
        const auto lineCount = [](const std::string& text) {
            size_t count = 0;
            for (size_t at = text.find("<line"); at != std::string::npos; at = text.find("<line", at + 1))
                count++;
            return count;
        };
        EXPECT_EQ(lineCount(Nerith::UTF8Text(scene.core.valueToString(tree.call(block, "dump"))).c_str()), 2u);
        tree.setting(lines[1], "validity", tree.text("invalid"));
        EXPECT_EQ(lineCount(Nerith::UTF8Text(scene.core.valueToString(tree.call(block, "dump"))).c_str()), 1u);
        EXPECT_TRUE(Nerith::isNull(tree.call(lines[1], "dump")));
    });
}

// With the setting on, glyphs the engine took from a fallback font show in
// its colour: the CJK character DejaVu Sans lacks, not the Latin beside it.
TEST_F(TextEngineLinesTest, TheFallbackSettingColoursGlyphsOfFallbackFonts) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Lines tree{scene};
        ConfigSettings& config = scene.core.player()->globals()->config;
        const auto dumped = [&] {
            ScriptInstance* description = tree.make(Abc::FontDescription::kClassId, {tree.text("DejaVu Sans")});
            ScriptInstance* format = tree.make(Abc::ElementFormat::kClassId,
                                               {description->toValue(), tree.number(12), tree.number(0xFF0000)});
            const TaggedValue text = Nerith::stringValue(scene.core.newStringUTF16(u"a\u4e2d", 2));
            ScriptInstance* words = tree.make(Abc::TextElement::kClassId, {text, format->toValue()});
            ScriptInstance* line = tree.next(tree.block(words), nullptr, 400);
            if (line == nullptr)
                return std::string();
            return std::string(Nerith::UTF8Text(scene.core.valueToString(tree.call(line, "dump"))).c_str());
        };
        const std::string plain = dumped();
        EXPECT_EQ(plain.find("color='#FF00FF00'"), std::string::npos) << plain;
        config.showFontFallbackEnable = true;
        config.showFontFallbackColor = 0x00FF00;
        const std::string shown = dumped();
        config.showFontFallbackEnable = false;
        EXPECT_NE(shown.find("color='#FF00FF00'"), std::string::npos) << shown;
        EXPECT_NE(shown.find("color='#FFFF0000'"), std::string::npos) << "the Latin glyph keeps its colour";
    });
}

TEST_F(TextEngineLinesTest, ContentErrorsAreReportedAndAnswerNoLine) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Lines tree{scene};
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
            scene.console.clear();
            EXPECT_EQ(tree.next(tree.block(element), nullptr, 100), nullptr) << c.reported;
            EXPECT_NE(scene.console.text().find(c.reported), std::string::npos) << scene.console.text();
        }
    });
}

// Glyph items as a line's draw stream gives them: `colours[i]` for glyph i.
std::vector<PlayerScript::LineItem> glyphItems(const std::vector<uint32_t>& colours) {
    std::vector<PlayerScript::LineItem> items;
    for (size_t i = 0; i < colours.size(); i++) {
        PlayerScript::LineItem item{};
        item.kind = PlayerScript::LineItem::kGlyph;
        item.size = 12 * 2048;
        item.lineX = int32_t(i) * 2048;
        item.glyph = uint32_t(i);
        item.record.colour = colours[i];
        items.push_back(item);
    }
    return items;
}

TEST(TextLineGlyphBatch, RunsFlushWhenAnAttributeChangesAndLongPassesTakeAHeapBufferOfTheirCount) {
    using PlayerScript::GlyphBatch;
    std::vector<size_t> runs;
    const auto count = [&](const PlayerScript::GlyphRunAttributes&, const PlayerScript::GlyphRecord*, size_t n) {
        runs.push_back(n);
    };
    GlyphBatch colours(GlyphBatch::kAllGlyphs, 5, count);
    colours.replay(glyphItems({0xFF000000, 0xFF000000, 0xFFFF0000, 0xFFFF0000, 0xFF000000}));
    EXPECT_EQ(runs, (std::vector<size_t>{2, 2, 1})) << "runs differing only in colour flush apart";
    EXPECT_EQ(colours.heapCapacity(), 0u) << "inline up to 50";

    runs.clear();
    GlyphBatch many(GlyphBatch::kAllGlyphs, 51, count);
    many.replay(glyphItems(std::vector<uint32_t>(51, 0xFF000000)));
    EXPECT_EQ(many.heapCapacity(), 51u);
    EXPECT_EQ(runs, (std::vector<size_t>{51}));

    runs.clear();
    GlyphBatch device(GlyphBatch::kDeviceGlyphs, 3, count);
    device.replay(glyphItems({0xFF000000, 0xFF000000, 0xFF000000}));
    EXPECT_TRUE(runs.empty()) << "embedded glyphs never reach the device pass";
    GlyphBatch embedded(GlyphBatch::kEmbeddedGlyphs, 3, count);
    embedded.replay(glyphItems({0xFF000000, 0xFF000000, 0xFF000000}));
    EXPECT_EQ(runs, (std::vector<size_t>{3}));
}

}  // namespace
}  // namespace player_script_testing
