#include "tests/player/input/PointerSceneSupport.h"

#include "content/SCharacter.h"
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
    placeBox(a, 1000, 1000);
    placeBox(b, 3000, 1000);
}

void PointerScene::placeBox(PlayerScript::DisplayObject* object, int32_t x, int32_t y) {
    SCharacter* box = SCharacter::create(player.rootPlayer(), 1, 2, 0);
    box->bounds = SRECT{0, 1000, 0, 1000};
    SObject* node = object->node();
    node->setCharacter(box);
    node->setHitTestable(true);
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
