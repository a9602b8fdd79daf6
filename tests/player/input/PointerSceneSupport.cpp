#include "tests/player/input/PointerSceneSupport.h"

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "player/CorePlayer.h"
#include "tools/swfgen/SwfShapeWriter.h"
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
    // The containers are visible sprites, as the pointer search wants them.
    m_content = ScriptPlayer::create(&player);
    m_content->setSwfVersion(player.rootPlayer()->cachedSwfVersion());
    // The test block's security context: script objects of its characters
    // are made in the block's toplevel.
    m_content->setSecurityContext(scene.block.content->securityContext());
    m_sprite = m_content->createCharacter(1);
    m_sprite->setKind(SCharacter::kSprite);
    for (PlayerScript::DisplayObject* container : {c, a, b}) {
        container->node()->setCharacter(m_sprite);
        container->node()->setFlag(SObject::kVisible, true);
    }
    m_box = square(1000);
    placeBox(a, 1000, 1000);
    placeBox(b, 3000, 1000);
}

SObject* PointerScene::newBoxShape() {
    return list->placeObject(nullptr, m_box, 1, nullptr);
}

SCharacter* PointerScene::square(int32_t side) {
    SwfGen::SwfBuffer bytes;
    SwfGen::writeFillStyles(bytes, {SwfGen::FillStyle::solid(0xFF00FF00)}, true);
    SwfGen::writeLineStyles(bytes, {}, SwfGen::LineStyleRecord::LineStyle, true);
    SwfGen::ShapeRecordWriter w(bytes, 1, 0);
    w.styleChange({.moveTo = SPOINT{0, 0}, .fill1 = 1});
    w.line(side, 0);
    w.line(0, side);
    w.line(-side, 0);
    w.line(0, -side);
    w.end();
    SCharacter* shape = define(SCharacter::kShape, 32, bytes.bytes());  // DefineShape3
    shape->bounds = SRECT{0, side, 0, side};
    shape->edgeBounds = shape->bounds;
    return shape;
}

SCharacter* PointerScene::define(uint8_t kind, uint16_t tag, const std::vector<uint8_t>& data) {
    SCharacter* character = m_content->createCharacter(uint16_t(m_nextId++));
    character->setKind(kind);
    character->setTagCode(tag);
    character->setData(int32_t(m_shapeBytes.size()), int32_t(data.size()), 0);
    m_shapeBytes.insert(m_shapeBytes.end(), data.begin(), data.end());
    m_content->parser().attach(m_shapeBytes.data(), 0, int32_t(m_shapeBytes.size()));
    return character;
}

PlayerScript::DisplayObject* PointerScene::newSprite(SObject* parent, SPOINT at, int32_t side) {
    PlayerScript::DisplayObject* sprite = scene.newContainer(nullptr);
    SObject* node = sprite->node();
    node->setCharacter(m_sprite);
    node->setFlag(SObject::kVisible, true);
    SObject* top = parent->firstChild();
    while (top != nullptr && top->nextSibling() != nullptr)
        top = top->nextSibling();
    parent->linkChildAfter(top, node);
    if (side > 0)
        list->placeObject(node, square(side), 1, nullptr);
    MATRIX matrix;
    matrix.setTranslation(at.x, at.y, MatrixForm::Float);
    node->setMatrix(matrix);
    return sprite;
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
