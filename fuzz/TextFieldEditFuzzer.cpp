// libFuzzer target: key presses, pointer clicks and input-method
// compositions played into an editable single-line field, with the text and
// the selection checked after each against a plain model (a string, an
// anchor and an active end). Each event takes bytes from the input:
//   0 c       type the character 'a' + c % 26 (or a space)
//   1         backspace
//   2 m       left or right (bit 0), with shift (bit 1)
//   3 a b     select a .. b (taken modulo the length + 1)
//   4 n s e m mark n letters with s .. e selected in them, then commit m
//   5 x y k   a click (k % 3 + 1 clicks) at (x, y) in the view
// The model follows keys, selections and marking exactly; after a commit
// or a click only the text is compared, and the model takes the field's
// selection, which must lie inside the text.
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it; laying the field out again after each event adds as much again.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "PlayerFuzzEnvironment.h"
#include "TextFuzzFont.h"
#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "text/field/EditKeyEvent.h"
#include "text/field/RichEdit.h"

namespace {

struct Model {
    std::u16string text;
    int32_t anchor = 0;
    int32_t active = 0;

    int32_t low() const { return std::min(anchor, active); }
    int32_t high() const { return std::max(anchor, active); }
    void replaceSelection(const std::u16string& units) {
        text.replace(size_t(low()), size_t(high() - low()), units);
        anchor = active = low() + int32_t(units.size());
    }
};

class Bytes {
public:
    Bytes(const uint8_t* data, int32_t size) : m_data(data), m_size(size) {}
    bool more() const { return m_at < m_size; }
    uint8_t next() { return m_at < m_size ? m_data[m_at++] : 0; }

private:
    const uint8_t* m_data;
    int32_t m_size;
    int32_t m_at = 0;
};

std::u16string fieldText(RichEdit* field) {
    char16_t* units = field->getTextRange16(0, field->textLength(), 0);
    std::u16string text(units != nullptr ? units : u"");
    TXgc::systemFree(units);
    return text;
}

void check(bool condition) {
    if (!condition)
        std::abort();
}

void checkText(RichEdit* field, const Model& model) {
    check(fieldText(field) == model.text);
}

void checkSelection(RichEdit* field, const Model& model) {
    check(field->selectionStart() == model.anchor && field->selectionEnd() == model.active);
}

// The model takes the field's selection, which lies inside the text.
void takeSelection(RichEdit* field, Model& model) {
    const int32_t length = int32_t(model.text.size());
    const int32_t start = field->selectionStart();
    const int32_t end = field->selectionEnd();
    check(start >= 0 && start <= length && end >= 0 && end <= length);
    model.anchor = start;
    model.active = end;
}

EditKeyEvent specialKey(uint8_t code, bool shift) {
    EditKeyEvent event;
    event.commandKey = true;
    event.keyCode = code;
    event.modifiers = shift ? EditKeyEvent::kShift : 0;
    return event;
}

void playEvent(RichEdit* field, Model& model, Bytes& bytes) {
    const int32_t length = int32_t(model.text.size());
    switch (bytes.next() % 6) {
        case 0: {
            const uint8_t c = bytes.next() % 27;
            const char16_t unit = c == 26 ? u' ' : char16_t(u'a' + c);
            EditKeyEvent event;
            event.charCode = unit;
            check(field->handleKey(event) != 0);
            model.replaceSelection(std::u16string(1, unit));
            break;
        }
        case 1:
            field->handleKey(specialKey(EditKeyEvent::kBackspace, false));
            if (model.low() != model.high())
                model.replaceSelection(u"");
            else if (model.active > 0)
                model.text.erase(size_t(--model.active), 1), model.anchor = model.active;
            break;
        case 2: {
            const uint8_t how = bytes.next();
            const bool right = how & 1;
            const bool shift = how & 2;
            field->handleKey(specialKey(right ? EditKeyEvent::kRight : EditKeyEvent::kLeft, shift));
            if (shift) {
                model.active = std::clamp(model.active + (right ? 1 : -1), 0, length);
            } else if (model.low() != model.high()) {
                model.anchor = model.active = right ? model.high() : model.low();
            } else {
                model.anchor = model.active = std::clamp(model.active + (right ? 1 : -1), 0, length);
            }
            break;
        }
        case 3: {
            const int32_t a = bytes.next() % (length + 1);
            const int32_t b = bytes.next() % (length + 1);
            field->setSelection(a, b, true, false, true, false);
            model.anchor = a;
            model.active = b;
            break;
        }
        case 4: {
            const int32_t count = bytes.next() % 4 + 1;
            const int32_t selStart = bytes.next() % (count + 1);
            const int32_t selEnd = std::max<int32_t>(selStart, bytes.next() % (count + 1));
            const int32_t committed = bytes.next() % 3;
            const std::u16string marked(size_t(count), u'm');
            field->setComposition(reinterpret_cast<const uint16_t*>(marked.data()), count, selStart, selEnd);
            model.replaceSelection(marked);
            const int32_t start = model.active - count;
            model.anchor = start + selStart;
            model.active = start + selEnd;
            checkText(field, model);
            checkSelection(field, model);
            const std::u16string finished(size_t(committed), u'k');
            field->commitComposition(reinterpret_cast<const uint16_t*>(finished.data()), committed);
            model.text.replace(size_t(start), size_t(count), finished);
            checkText(field, model);
            takeSelection(field, model);
            return;
        }
        case 5: {
            const SPOINT at{int32_t(bytes.next()) * 16, int32_t(bytes.next() % 64) * 16};
            const int32_t clicks = bytes.next() % 3 + 1;
            field->handleMouse(at, {at.x / 20, at.y / 20}, RichEdit::kPointerDown, clicks, false);
            field->handleMouse(at, {at.x / 20, at.y / 20}, RichEdit::kPointerUp, clicks, false);
            checkText(field, model);
            takeSelection(field, model);
            return;
        }
    }
    checkText(field, model);
    checkSelection(field, model);
}

void fuzzEditing(CorePlayer& player, const uint8_t* data, int32_t size) {
    playerfuzz::defineTextFuzzFont(player.rootPlayer());
    player.rootPlayer()->setSwfVersion(10);
    SObject* node = SObject::create(player.gc());
    node->setThread(player.rootPlayer());
    ECharFormat format;
    format.set(playerfuzz::kFuzzFontFace, -240, 0, 0xFF000000, player.rootPlayer()->getSwfVersion());
    RichEdit* field = RichEdit::create(&player, node, format);
    field->setFlags(RichEdit::kUseOutlines);
    field->setBounds(SRECT{0, 4000, 0, 400});
    Model model;
    Bytes bytes(data, size);
    for (int32_t events = 0; bytes.more() && events < 256; events++)
        playEvent(field, model, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    playerfuzz::initPlayerEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 2048)
        return 0;
    playerfuzz::runOnPlayer(data, size, fuzzEditing);
    return 0;
}
