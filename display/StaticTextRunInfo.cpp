// What getTextRunInfo tells of each glyph of a static text: its font,
// colour, place in its record, height, glyph matrix (scaled so that a glyph
// at its record's height reads 1) and the corners of its advance box, as
// objects of the legacy script model appended to an array of that model.
#include <string>

#include "content/FontCharacter.h"
#include "display/SObject.h"
#include "display/StaticText.h"
#include "legacy/ScriptObject.h"
#include "player/CorePlayer.h"

namespace {

constexpr double kRunTwipsPerPixel = 20;
constexpr double kEmUnits = 1024;

bool describeGlyph(CorePlayer& player, const StaticText::GlyphVisit& visit, ScriptObject& array) {
    ScriptObject* glyph = player.newScriptObject(0);
    if (glyph == nullptr)
        return false;
    const MATRIX& m = visit.glyphMatrix;
    const double perHeight = visit.height != 0 ? kEmUnits / visit.height : 0;
    bool stored = glyph->setStringMember("font", visit.font->name()) &&
                  glyph->setNumberMember("color", double(visit.colour)) &&
                  glyph->setNumberMember("indexInRun", visit.indexInRun) &&
                  glyph->setNumberMember("height", visit.height / kRunTwipsPerPixel) &&
                  glyph->setNumberMember("matrix_a", m.getA() * perHeight) &&
                  glyph->setNumberMember("matrix_b", m.getB() * perHeight) &&
                  glyph->setNumberMember("matrix_c", m.getC() * perHeight) &&
                  glyph->setNumberMember("matrix_d", m.getD() * perHeight) &&
                  glyph->setNumberMember("matrix_tx", m.tx / kRunTwipsPerPixel) &&
                  glyph->setNumberMember("matrix_ty", m.ty / kRunTwipsPerPixel) &&
                  glyph->setBoolMember("selected", visit.selected != 0);
    SRECT box;
    if (stored && StaticText::glyphAdvanceBox(visit.font, visit.glyphIndex, box)) {
        for (int corner = 0; corner < 4 && stored; corner++) {
            SPOINT mapped;
            m.transformPoint(box.getCorner(corner), mapped);
            const std::string name = "corner" + std::to_string(corner);
            stored = glyph->setNumberMember((name + "x").c_str(), mapped.x / kRunTwipsPerPixel) &&
                     glyph->setNumberMember((name + "y").c_str(), mapped.y / kRunTwipsPerPixel);
        }
    }
    if (!stored)
        return false;
    array.setElement(array.getArrayLength(), ScriptAtom::ofObject(glyph));
    return true;
}

}  // namespace

bool StaticText::getTextRunInfo(SObject& node, int32_t first, int32_t last, ScriptObject* array) {
    CorePlayer* player = array != nullptr ? CorePlayer::ofObject(array) : nullptr;
    if (player == nullptr || array->kind() != kObjectKindArray)
        return false;
    return forEachGlyph(node, nullptr, [&](const GlyphVisit& visit) {
        if (visit.glyphNumber < first || visit.glyphNumber > last)
            return 1;
        return describeGlyph(*player, visit, *array) ? 1 : 0;
    });
}
