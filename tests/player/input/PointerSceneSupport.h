// Scaffolding for the pointer dispatch tests: the stage (0 to 8000 twips
// square) with a container C at the origin and two boxes in it, A at 1000
// and B at 3000 twips along x (each holding a filled square shape of 1000
// twips; the stage matrix is the identity, so points are twips), and
// listeners that log "<object> <type>@<phase>" and keep the event.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "display/geometry/Point.h"
#include "tests/player/script/events/EventTestSupport.h"

class DisplayList;
class SCharacter;
class SObject;
class ScriptPlayer;

namespace PlayerScript {
class DisplayObject;
class StageObject;
}  // namespace PlayerScript

namespace player_script_testing {

inline constexpr SPOINT kPointOnA{1500, 1500};
inline constexpr SPOINT kPointOnB{3500, 1500};
inline constexpr SPOINT kPointOnNothing{6000, 6000};

class PointerScene {
public:
    explicit PointerScene(EventScene& scene);

    // Every object of the scene listens for each type.
    void listen(std::initializer_list<const char*> types);
    // What was logged since the last call.
    std::vector<std::string> take();
    // The event the listener "<object> <type>" heard last.
    Nerith::ScriptInstance* last(const std::string& label);
    // A property of the event that listener heard last, as text.
    std::string field(const std::string& label, const char* name);
    // The name of the scene object a value is ("A", "B", "C", "stage"), or
    // its text.
    std::string nameOf(Nerith::TaggedValue value);

    EventScene& scene;
    CorePlayer& player;
    DisplayList* list;
    PlayerScript::StageObject* stage;
    PlayerScript::DisplayObject* c;
    PlayerScript::DisplayObject* a;
    PlayerScript::DisplayObject* b;

    // A new node of the 1000-twip square shape, on no stage yet.
    SObject* newBoxShape();
    // A filled square shape character of the side (twips) at the origin.
    SCharacter* square(int32_t side);
    // A character of the kind over the bytes, in the scene's own content.
    SCharacter* define(uint8_t kind, uint16_t tag, const std::vector<uint8_t>& data);
    ScriptPlayer* content() const { return m_content; }
    // A visible sprite linked last (on top) under the parent at the point,
    // holding a square of the side (none for 0).
    PlayerScript::DisplayObject* newSprite(SObject* parent, SPOINT at, int32_t side);

private:
    void placeBox(PlayerScript::DisplayObject* object, int32_t x, int32_t y);

    std::vector<uint8_t> m_shapeBytes;
    ScriptPlayer* m_content = nullptr;
    SCharacter* m_sprite = nullptr;
    SCharacter* m_box = nullptr;
    int32_t m_nextId = 2;

    Nerith::ScriptInstance* m_log;
    size_t m_seen = 0;
    std::map<std::string, Nerith::ScriptInstance*> m_recorders;
};

}  // namespace player_script_testing
