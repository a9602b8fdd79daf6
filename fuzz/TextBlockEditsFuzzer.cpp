// libFuzzer target for a text block as script edits it: each input is a
// sequence of operations on a block whose content is a group of text and
// graphic elements: texts replaced and set, elements replaced, grouped,
// ungrouped, merged, split and given other formats or rotations, the
// block's bidi level and line rotation changed, lines created (one, or all
// that are missing, at widths from the input), re-created and released.
// Script errors are expected. After every operation the block's chain of
// lines must hold: valid lines next to each other meet (one ends where the
// next begins, no overlap, no gap) and lie inside the text; once every line
// is valid and creation reported "complete", the lines begin at 0 and their
// lengths sum to the text's. Anything else (a broken chain, a crash, a
// sanitizer report) is a finding.
//
// One headless player with its script core serves every input
// (SharedScriptPlayer.h), its code running as application content (lines
// are display objects, made only under a security context).
//
// Some 40 inputs a second: libFuzzer's bookkeeping of the edges the edits and
// lines pass takes two fifths of an input, the collection that ends its second
// run a third.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include <sanitizer/lsan_interface.h>

#include "PlayerLibraryConstants.h"
#include "ScriptCallInput.h"
#include "SharedScriptPlayer.h"
#include "content/ScriptPlayer.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "text/engine/script/ContentElementObject.h"
#include "text/engine/script/TextBlockObject.h"
#include "text/engine/script/TextLineObject.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"
#include "vm/types/Traits.h"

namespace {

const char16_t kBlockLoneSurrogate[] = {char16_t(0xD800), 0};

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
using PlayerScript::TextBlockObject;
using PlayerScript::TextLineObject;

constexpr int kBlockMaxOperations = 48;
constexpr int kBlockMaxLinesPerPass = 200;
constexpr int kBlockFormatCount = 3;
constexpr uint32_t kBlockMaxChain = 100000;

scriptfuzz::SharedScriptPlayer* g_textBlockShared = nullptr;

using BlockInput = scriptfuzz::InputBytes;

// Pieces of text: Latin, spaces, a tab, a soft hyphen, Hebrew, Arabic, a
// CJK ideograph, a combining mark, a surrogate pair and a lone surrogate,
// digits and a paragraph separator.
const char16_t* const kBlockPieces[] = {u"a",      u"Wo",     u" ",      u"\t",     u"\u00AD", u"\u05D0\u05D1",
                                   u"\u0644\u0627", u"\u4E00", u"\u0301", u"\U0001F600", kBlockLoneSurrogate, u"12.5",
                                   u"\u2029", u"ffi",    u"-",      u"\u200D"};
constexpr size_t kBlockPieceCount = sizeof(kBlockPieces) / sizeof(kBlockPieces[0]);
const double kBlockWidths[] = {0, 4, 30, 60, 120, 300, 1000000, -5};
const char* const kBlockRotations[] = {"rotate0", "rotate90", "rotate180", "rotate270", "auto"};

struct BlockScene {
    PlayerScript::PlayerAvmCore* core;
    PlayerScript::PlayerToplevel* toplevel;
    ScriptInstance* formats[kBlockFormatCount] = {};
    ScriptInstance* block = nullptr;
    ScriptInstance* root = nullptr;
    // The last operation made every missing line, until the block said
    // none was left.
    bool madeAll = false;

    TaggedValue text(const char* value) { return Nerith::stringValue(core->internCString(value)); }
    TaggedValue number(double value) { return core->doubleToValue(value); }
    TaggedValue integer(int32_t value) { return core->intToValue(value); }

    ScriptInstance* make(uint32_t classId, std::initializer_list<TaggedValue> args) {
        return Nerith::scriptObjectOf(scriptfuzz::construct(toplevel->playerClass(classId), args));
    }
    TaggedValue call(ScriptInstance* target, const char* name, std::initializer_list<TaggedValue> args) {
        return scriptfuzz::callMethod(toplevel, target->toValue(), name, args);
    }
    void set(ScriptInstance* target, const char* name, TaggedValue value) {
        toplevel->setPublicProperty(target->toValue(), core->internCString(name), value);
    }
    int32_t count(ScriptInstance* group) {
        return int32_t(core->valueToNumber(toplevel->getPublicProperty(group->toValue(), core->internCString("elementCount"))));
    }

    // Up to four pieces.
    TaggedValue words(BlockInput& in) {
        std::u16string value;
        const uint8_t shape = in.next();
        for (int i = 0; i <= (shape & 3); i++)
            value += kBlockPieces[in.next() % kBlockPieceCount];
        return Nerith::stringValue(core->newStringUTF16(value.data(), int32_t(value.size())));
    }
    ScriptInstance* element(BlockInput& in) {
        const uint8_t kind = in.next();
        ScriptInstance* format = formats[kind % kBlockFormatCount];
        if ((kind & 0x30) == 0x30)
            return make(Abc::GraphicElement::kClassId,
                        {Nerith::kNullObjectValue, number(kind & 0xF), number(8), format->toValue()});
        return make(Abc::TextElement::kClassId, {words(in), format->toValue()});
    }
    // A new Vector.<ContentElement> of one to three new elements, or null.
    TaggedValue elements(BlockInput& in) {
        const uint8_t n = in.next() % 4;
        if (n == 0)
            return Nerith::kNullObjectValue;
        auto* made = static_cast<Nerith::ObjectVectorObject*>(Nerith::VectorClass::newVector(
            toplevel, toplevel->playerClass(Abc::ContentElement::kClassId), n));
        for (uint32_t i = 0; i < n; i++)
            made->storeElement(i, element(in)->toValue());
        return made->toValue();
    }
    // The root or, when the input says so and there is one, a group inside
    // it.
    ScriptInstance* group(BlockInput& in) {
        const uint8_t which = in.next();
        if ((which & 0x80) == 0)
            return root;
        const int32_t n = count(root);
        for (int32_t i = 0; i < n; i++) {
            ScriptInstance* child = Nerith::scriptObjectOf(call(root, "getElementAt", {integer((which + i) % n)}));
            if (child != nullptr && child->traits()->subtypeof(
                                        toplevel->playerClass(Abc::GroupElement::kClassId)->instanceTraits()))
                return child;
        }
        return root;
    }
    // An index of the group's children, one past them or outside.
    int32_t index(BlockInput& in, ScriptInstance* target) {
        const int8_t raw = int8_t(in.next());
        const int32_t n = count(target);
        return raw < -100 ? raw : n == 0 ? raw % 2 : raw % (n + 2);
    }
    TextLineObject* lineAt(BlockInput& in) {
        auto* line = static_cast<TextLineObject*>(asBlock()->get_firstLine());
        for (uint8_t steps = in.next() % 8; line != nullptr && steps > 0; steps--)
            line = line->next();
        return line;
    }
    TextBlockObject* asBlock() const { return static_cast<TextBlockObject*>(block); }
    TaggedValue width(BlockInput& in) { return number(kBlockWidths[in.next() % 8]); }
};

TaggedValue blockValueOf(ScriptInstance* object) {
    return object != nullptr ? object->toValue() : Nerith::kNullObjectValue;
}

// Lines are created from the first invalid line (after its previous
// line), or after the last one, until the block says none is left.
void createMissingBlockLines(BlockScene& scene, TaggedValue width) {
    scene.madeAll = false;
    for (int i = 0; i < kBlockMaxLinesPerPass; i++) {
        TextBlockObject* block = scene.asBlock();
        auto* invalid = static_cast<TextLineObject*>(block->get_firstInvalidLine());
        ScriptInstance* previous =
            invalid != nullptr ? static_cast<ScriptInstance*>(invalid->previous()) : block->get_lastLine();
        if (Nerith::isNull(scene.call(scene.block, "createTextLine", {blockValueOf(previous), width}))) {
            // A width of 0 answers null without laying anything out.
            scene.madeAll = scene.core->valueToNumber(width) > 0;
            return;
        }
    }
}

void runBlockOperation(BlockScene& scene, BlockInput& in) {
    const uint8_t op = in.next();
    switch (op % 16) {
        case 0:
        case 1: {
            ScriptInstance* target = scene.group(in);
            ScriptInstance* child =
                Nerith::scriptObjectOf(scene.call(target, "getElementAt", {scene.integer(scene.index(in, target))}));
            if (child == nullptr ||
                !child->traits()->subtypeof(scene.toplevel->playerClass(Abc::TextElement::kClassId)->instanceTraits()))
                return;
            if (op % 16 == 0)
                scene.call(child, "replaceText",
                           {scene.integer(int8_t(in.next()) % 12), scene.integer(int8_t(in.next()) % 12), scene.words(in)});
            else
                scene.set(child, "text", scene.words(in));
            return;
        }
        case 2: {
            ScriptInstance* target = scene.group(in);
            const int32_t begin = scene.index(in, target), end = scene.index(in, target);
            scene.call(target, "replaceElements", {scene.integer(begin), scene.integer(end), scene.elements(in)});
            return;
        }
        case 3: {
            ScriptInstance* target = scene.group(in);
            const int32_t begin = scene.index(in, target), end = scene.index(in, target);
            scene.call(target, "groupElements", {scene.integer(begin), scene.integer(end)});
            return;
        }
        case 4: {
            ScriptInstance* target = scene.group(in);
            scene.call(target, "ungroupElements", {scene.integer(scene.index(in, target))});
            return;
        }
        case 5: {
            ScriptInstance* target = scene.group(in);
            const int32_t begin = scene.index(in, target), end = scene.index(in, target);
            scene.call(target, "mergeTextElements", {scene.integer(begin), scene.integer(end)});
            return;
        }
        case 6: {
            ScriptInstance* target = scene.group(in);
            const int32_t at = scene.index(in, target);
            scene.call(target, "splitTextElement", {scene.integer(at), scene.integer(int8_t(in.next()) % 10)});
            return;
        }
        case 7:
            scene.call(scene.group(in), "setElements", {scene.elements(in)});
            return;
        case 8:
        case 9:
            createMissingBlockLines(scene, scene.width(in));
            return;
        case 10: {
            TextLineObject* line = scene.lineAt(in);
            TextLineObject* previous = line != nullptr && (in.next() & 1) ? line->previous() : scene.lineAt(in);
            scene.call(scene.block, "recreateTextLine", {blockValueOf(line), blockValueOf(previous), scene.width(in)});
            return;
        }
        case 11: {
            TextLineObject* first = scene.lineAt(in);
            TextLineObject* last = scene.lineAt(in);
            scene.call(scene.block, "releaseLines", {blockValueOf(first), blockValueOf(last)});
            return;
        }
        case 12: {
            ScriptInstance* target = scene.group(in);
            ScriptInstance* child =
                Nerith::scriptObjectOf(scene.call(target, "getElementAt", {scene.integer(scene.index(in, target))}));
            if (child == nullptr)
                return;
            const uint8_t what = in.next();
            if (what & 1)
                scene.set(child, "elementFormat", scene.formats[(what >> 1) % kBlockFormatCount]->toValue());
            else
                scene.set(child, "textRotation", scene.text(kBlockRotations[(what >> 1) % 5]));
            return;
        }
        case 13: {
            const uint8_t what = in.next();
            if (what & 1)
                scene.set(scene.block, "bidiLevel", scene.integer(int8_t(what) >> 1));
            else
                scene.set(scene.block, "lineRotation", scene.text(kBlockRotations[(what >> 1) % 5]));
            return;
        }
        case 14: {
            auto* last = static_cast<TextLineObject*>(scene.asBlock()->get_lastLine());
            scene.call(scene.block, "createTextLine", {blockValueOf(last), scene.width(in), scene.number(0),
                                                       (in.next() & 1) ? Nerith::kTrueValue : Nerith::kFalseValue});
            return;
        }
        default:
            // A line taken from the chain and reused for the next line.
            scene.call(scene.block, "recreateTextLine",
                       {blockValueOf(scene.lineAt(in)), blockValueOf(scene.asBlock()->get_lastLine()), scene.width(in)});
            return;
    }
}

void checkBlockLines(BlockScene& scene) {
    TextBlockObject* block = scene.asBlock();
    PlayerScript::ContentElementObject* content = block->contentElement();
    const int32_t length = content != nullptr ? content->textLength() : 0;
    auto* line = static_cast<TextLineObject*>(block->get_firstLine());
    if (line != nullptr && line->previous() != nullptr)
        std::abort();
    bool allValid = true;
    int64_t sum = 0;
    uint32_t count = 0;
    for (TextLineObject* previous = nullptr; line != nullptr; previous = line, line = line->next()) {
        if (++count > kBlockMaxChain || (previous != nullptr && line->previous() != previous))
            std::abort();
        const bool valid = line->validity() == TextLineObject::kValid;
        allValid = allValid && valid;
        sum += line->rawTextLength();
        if (!valid)
            continue;
        if (line->textBlockBeginIndex() < 0 || line->rawTextLength() < 0 ||
            line->textBlockBeginIndex() + line->rawTextLength() > length)
            std::abort();
        if (previous != nullptr && previous->validity() == TextLineObject::kValid &&
            previous->textBlockBeginIndex() + previous->rawTextLength() != line->textBlockBeginIndex())
            std::abort();
    }
    // Released lines leave text without lines: the lengths are summed once
    // every missing line was made again.
    if (count == 0 || !allValid || !scene.madeAll)
        return;
    Nerith::String* result = block->get_textLineCreationResult();
    if (result == nullptr || std::string(Nerith::UTF8Text(result).c_str()) != "complete")
        return;
    auto* first = static_cast<TextLineObject*>(block->get_firstLine());
    if (first->textBlockBeginIndex() != 0 || sum != length)
        std::abort();
}

void runBlockInput(PlayerScript::PlayerAvmCore* core, PlayerScript::PlayerToplevel* toplevel, const uint8_t* data,
              size_t size) {
    PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
        core, g_textBlockShared->content->domainEnv(), 14, g_textBlockShared->content,
        g_textBlockShared->content->securityContext());
    Nerith::CallFrameScope frame(core, context);
    BlockScene scene{core, toplevel};
    BlockInput in{data, size};
    bool made = false;
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            const char* const fonts[kBlockFormatCount] = {"_sans", "_serif", "_typewriter"};
            const double sizes[kBlockFormatCount] = {12, 30, 7};
            for (int i = 0; i < kBlockFormatCount; i++) {
                ScriptInstance* description = scene.make(Abc::FontDescription::kClassId, {scene.text(fonts[i])});
                scene.formats[i] =
                    scene.make(Abc::ElementFormat::kClassId, {description->toValue(), scene.number(sizes[i])});
            }
            auto* children = static_cast<Nerith::ObjectVectorObject*>(Nerith::VectorClass::newVector(
                toplevel, toplevel->playerClass(Abc::ContentElement::kClassId), 2));
            children->storeElement(0, scene.element(in)->toValue());
            children->storeElement(1, scene.element(in)->toValue());
            scene.root = scene.make(Abc::GroupElement::kClassId, {children->toValue()});
            scene.block = scene.make(Abc::TextBlock::kClassId, {scene.root->toValue()});
            made = true;
        },
        [&](Nerith::Exception*) {});
    if (!made)
        return;
    for (int i = 0; i < kBlockMaxOperations && !in.done(); i++) {
        scene.madeAll = false;
        Nerith::tryCatch(
            core, Nerith::TryFrame::kCatchAll, [&] { runBlockOperation(scene, in); }, [&](Nerith::Exception*) {});
        checkBlockLines(scene);
    }
    // Every line the edits left missing, at a width the lines fit in.
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll, [&] { createMissingBlockLines(scene, scene.number(300)); },
        [&](Nerith::Exception*) {});
    checkBlockLines(scene);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_textBlockShared = &scriptfuzz::openSharedScriptPlayer();
    // Each input's lines own their glyph runs and drawing streams outside
    // the collected heap, until their finalizers run.
    g_textBlockShared->collectRepeatedRuns = true;
    scriptfuzz::openApplicationContent(*g_textBlockShared);
    // Lines in each format's font once, out of the leak checker's sight:
    // the platform's font list is built on first use, and the font
    // configuration it loads loses a few blocks inside its XML reader for
    // good, which is no input's leak.
    static const uint8_t kEveryFont[] = {0, 0, 0, 1, 0, 0, 8, 5, 12, 0, 0, 5, 8, 5};
    if (g_textBlockShared->toplevel != nullptr) {
        __lsan_disable();
        scriptfuzz::runOnSharedScriptPlayer(*g_textBlockShared, [&](scriptfuzz::SharedScriptPlayer& shared) {
            runBlockInput(shared.core, shared.toplevel, kEveryFont, sizeof kEveryFont);
        });
        __lsan_enable();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1024 || g_textBlockShared->toplevel == nullptr)
        return 0;
    scriptfuzz::runOnSharedScriptPlayer(*g_textBlockShared, [&](scriptfuzz::SharedScriptPlayer& shared) {
        runBlockInput(shared.core, shared.toplevel, data, size);
    });
    return 0;
}
