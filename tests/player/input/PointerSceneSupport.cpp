#include "tests/player/input/PointerSceneSupport.h"

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "tests/content/support/SwfShapeWriter.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "player/CorePlayer.h"
#include "vm/strings/VmString.h"

namespace player_script_testing {

PointerScene::PointerScene(EventScene& scene)
    : scene(scene),
      player(*scene.core.player()),
      list(player.displayList()),
      stage(scene.stage()),
      c(scene.newContainer(stage->node())),
      a(scene.newContainer(c->node())),
      b(scene.newContainer(c->node())),
      m_log(scene.newLog()) {
    list->setStageRect({0, 8000, 0, 8000});
    // The square's records, in a content of its own that draws them.
    SwfGen::SwfBuffer bytes;
    SwfGen::writeFillStyles(bytes, {SwfGen::FillStyle::solid(0xFF00FF00)}, true);
    SwfGen::writeLineStyles(bytes, {}, SwfGen::LineStyleRecord::LineStyle, true);
    SwfGen::ShapeRecordWriter w(bytes, 1, 0);
    w.styleChange({.moveTo = SPOINT{0, 0}, .fill1 = 1});
    w.line(1000, 0);
    w.line(0, 1000);
    w.line(-1000, 0);
    w.line(0, -1000);
    w.end();
    m_boxBytes = bytes.bytes();
    ScriptPlayer* content = ScriptPlayer::create(&player);
    content->setSwfVersion(player.rootPlayer()->cachedSwfVersion());
    content->parser().attach(m_boxBytes.data(), 0, int32_t(m_boxBytes.size()));
    m_box = content->createCharacter(1);
    m_box->setKind(SCharacter::kShape);
    m_box->setTagCode(32);
    m_box->setData(0, int32_t(m_boxBytes.size()), 0);
    m_box->bounds = SRECT{0, 1000, 0, 1000};
    m_box->edgeBounds = m_box->bounds;
    // The containers are visible sprites, as the pointer search wants them.
    SCharacter* sprite = content->createCharacter(2);
    sprite->setKind(SCharacter::kSprite);
    for (PlayerScript::DisplayObject* container : {c, a, b}) {
        container->node()->setCharacter(sprite);
        container->node()->setFlag(SObject::kVisible, true);
    }
    placeBox(a, 1000, 1000);
    placeBox(b, 3000, 1000);
}

SObject* PointerScene::newBoxShape() {
    SObject* node = list->placeObject(nullptr, m_box, 1, nullptr);
    return node;
}

void PointerScene::placeBox(PlayerScript::DisplayObject* object, int32_t x, int32_t y) {
    SObject* node = object->node();
    list->placeObject(node, m_box, 1, nullptr);
    MATRIX matrix;
    matrix.setTranslation(x, y, MatrixForm::Float);
    node->setMatrix(matrix);
}

void PointerScene::listen(std::initializer_list<const char*> types) {
    const struct {
        Nerith::ScriptInstance* object;
        const char* name;
    } objects[] = {{stage, "stage"}, {c, "C"}, {a, "A"}, {b, "B"}};
    for (const auto& entry : objects) {
        for (const char* type : types) {
            const std::string label = std::string(entry.name) + " " + type;
            Nerith::ScriptInstance* recorder = scene.newRecorder(label.c_str(), m_log);
            m_recorders[label] = recorder;
            scene.listen(entry.object, type, scene.method(recorder, "recordAndKeep"));
        }
    }
}

std::vector<std::string> PointerScene::take() {
    std::vector<std::string> all = scene.entries(m_log);
    std::vector<std::string> fresh(all.begin() + std::ptrdiff_t(m_seen), all.end());
    m_seen = all.size();
    return fresh;
}

Nerith::ScriptInstance* PointerScene::last(const std::string& label) {
    const Nerith::TaggedValue event = scene.property(m_recorders.at(label), "last");
    return Nerith::isObjectValue(event) ? Nerith::scriptObjectOf(event) : nullptr;
}

std::string PointerScene::field(const std::string& label, const char* name) {
    Nerith::ScriptInstance* event = last(label);
    return event != nullptr ? nameOf(scene.property(event, name)) : "(none)";
}

std::string PointerScene::nameOf(Nerith::TaggedValue value) {
    const struct {
        Nerith::ScriptInstance* object;
        const char* name;
    } objects[] = {{stage, "stage"}, {c, "C"}, {a, "A"}, {b, "B"}};
    for (const auto& entry : objects) {
        if (Nerith::isObjectValue(value) && Nerith::scriptObjectOf(value) == entry.object)
            return entry.name;
    }
    return text(scene.core.valueToString(value));
}

}  // namespace player_script_testing
