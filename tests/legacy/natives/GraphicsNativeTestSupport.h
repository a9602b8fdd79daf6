// Scaffolding for tests of the graphics natives (filters, bitmap data,
// drawing): objects constructed through a dispatcher, classes set at dotted
// paths of the global object (no legacy byte code defines the geometry and
// filter classes) and small readers of legacy arrays.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "player/CorePlayer.h"
#include "tests/legacy/LegacyTestSupport.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"

namespace graphics_testing {

// A kept object constructed by `dispatcher` at `index` with the arguments;
// null when the construction yielded undefined.
inline ScriptObject* constructWith(CorePlayer& player, NativeFunction dispatcher,
                                   std::initializer_list<ScriptAtom> arguments, intptr_t index = 0) {
    ScriptObject* self = legacy_testing::newKeptObject(player);
    const auto made =
        legacy_testing::callNative(player, dispatcher, index, ScriptAtom::ofObject(self), arguments, true);
    return made.thisAtom.isObject() ? made.thisAtom.objectValue() : nullptr;
}

inline ScriptAtom callOn(CorePlayer& player, NativeFunction dispatcher, ScriptObject* self, intptr_t index,
                         std::initializer_list<ScriptAtom> arguments = {}) {
    return legacy_testing::callNative(player, dispatcher, index, ScriptAtom::ofObject(self), arguments)
        .result;
}

// Sets `value` at the dotted path under the global object, making the
// objects on the way.
inline void setAtGlobalPath(CorePlayer& player, const std::string& path, ScriptAtom value) {
    ScriptObject* holder = player.getGlobalObject(true);
    size_t start = 0;
    for (size_t dot = path.find('.'); dot != std::string::npos;
         start = dot + 1, dot = path.find('.', start)) {
        const std::string part = path.substr(start, dot - start);
        ScriptAtom next = legacy_testing::memberValue(holder, player, part.c_str());
        if (!next.isObject()) {
            next = ScriptAtom::ofObject(player.newScriptObject(0));
            holder->setMemberByName(part.c_str(), next, 0);
        }
        holder = next.objectValue();
    }
    holder->setMemberByName(path.substr(start).c_str(), value, 0);
}

// A class whose constructor stores its arguments as the members `names`.
template <const char* const* Names, int Count>
void storeArgumentsAsMembers(NativeCallInfo* call) {
    ScriptObject* self = call->thisAtom.objectValue();
    for (int i = 0; self != nullptr && i < Count && i < call->argc; i++)
        self->setMemberByName(Names[i], call->argv[i], 0);
}

inline constexpr const char* kPointMembers[] = {"x", "y"};
inline constexpr const char* kRectangleMembers[] = {"x", "y", "width", "height"};

// "zarvo.geom.Point" and "zarvo.geom.Rectangle" as classes that keep their
// constructor arguments as members.
inline void defineGeometryClasses(CorePlayer& player) {
    ScriptAtom constructor, prototype;
    player.makeNativeClass(&storeArgumentsAsMembers<kPointMembers, 2>, 0, &constructor, &prototype);
    setAtGlobalPath(player, "zarvo.geom.Point", constructor);
    player.makeNativeClass(&storeArgumentsAsMembers<kRectangleMembers, 4>, 0, &constructor, &prototype);
    setAtGlobalPath(player, "zarvo.geom.Rectangle", constructor);
}

// The table's class (class id, method 0) as the constructor at the path.
inline void defineTableClass(CorePlayer& player, const char* path, int32_t classId) {
    ScriptAtom constructor;
    player.makeNativeFunction(classId, 0, true, &constructor);
    setAtGlobalPath(player, path, constructor);
}

// The numbers of a legacy array (elements that are no numbers read NaN).
inline std::vector<double> numbersInArray(CorePlayer& player, ScriptAtom value) {
    std::vector<double> numbers;
    ScriptObject* array = value.isObject() ? value.objectValue() : nullptr;
    if (array == nullptr)
        return numbers;
    for (int32_t i = 0; i < array->getArrayLength(); i++) {
        ScriptAtom element;
        array->getElement(i, &element);
        numbers.push_back(player.atomToNumber(element, 1));
    }
    return numbers;
}

// A new legacy array of the numbers.
inline ScriptAtom numberArrayOf(CorePlayer& player, std::initializer_list<double> numbers) {
    ScriptObject* array = player.newArray(int32_t(numbers.size()));
    for (double number : numbers)
        array->pushElement(legacy_testing::numberOf(player, number), 0);
    return ScriptAtom::ofObject(array);
}

}  // namespace graphics_testing
