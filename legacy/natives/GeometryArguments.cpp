#include "legacy/natives/GeometryArguments.h"

#include "content/ScriptPlayer.h"
#include "display/geometry/FixedPoint.h"
#include "legacy/ActionScriptStack.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/GeometryObjects.h"
#include "player/CorePlayer.h"

bool readLegacyPoint(CorePlayer* player, ScriptAtom value, int32_t& x, int32_t& y) {
    double px = 0, py = 0;
    if (!readPointObject(player, value, px, py))
        return false;
    x = truncateToInt32(px);
    y = truncateToInt32(py);
    return true;
}

bool readLegacyRectangle(CorePlayer* player, ScriptAtom value, SRECT& rect) {
    double x = 0, y = 0, width = 0, height = 0;
    if (!readRectangleObject(player, value, x, y, width, height))
        return false;
    rect.xmin = truncateToInt32(x);
    rect.ymin = truncateToInt32(y);
    rect.xmax = truncateToInt32(double(rect.xmin) + width);
    rect.ymax = truncateToInt32(double(rect.ymin) + height);
    return true;
}

ScriptAtom constructByClassPath(CorePlayer* player, ScriptThread* timeline, const char* path,
                                const ScriptAtom* arguments, int32_t count) {
    if (timeline == nullptr)
        timeline = player->rootPlayer();
    ScriptAtom classValue = ScriptAtom::undefined();
    player->getVariable(timeline, path, &classValue, nullptr, 0);
    ScriptObject* constructor = classValue.objectValue();
    if (constructor == nullptr || !constructor->isFunction())
        return ScriptAtom::undefined();
    ActionScriptStack& stack = player->legacyStack(0);
    const uint32_t top = stack.top();
    for (int32_t index = count - 1; index >= 0; index--)
        stack.push(arguments[index]);
    player->callFunctionAndRun(nullptr, timeline, ScriptAtom::undefined(), count, true, constructor, 0,
                               false);
    const ScriptAtom result = stack.top() > top ? stack.pop() : ScriptAtom::undefined();
    stack.popTo(top);
    return result;
}
