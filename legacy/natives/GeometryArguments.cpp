#include "legacy/natives/GeometryArguments.h"

#include <cmath>

#include "content/ScriptPlayer.h"
#include "display/geometry/FixedPoint.h"
#include "legacy/ActionScriptStack.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "player/CorePlayer.h"

namespace {

bool readNumberMember(CorePlayer* player, ScriptObject* object, const char* name, double& out) {
    ScriptAtom value = ScriptAtom::undefined();
    if (player->getMemberByName(object, name, &value, 0, nullptr) == 0 || value.isUndefined())
        return false;
    out = player->atomToNumber(value, 0);
    return true;
}

}  // namespace

bool readLegacyPoint(CorePlayer* player, ScriptAtom value, int32_t& x, int32_t& y) {
    ScriptObject* object = value.isObject() ? value.objectValue() : nullptr;
    double px = 0, py = 0;
    if (object == nullptr || !readNumberMember(player, object, "x", px) ||
        !readNumberMember(player, object, "y", py))
        return false;
    x = truncateToInt32(px);
    y = truncateToInt32(py);
    return true;
}

bool readLegacyRectangle(CorePlayer* player, ScriptAtom value, SRECT& rect) {
    ScriptObject* object = value.isObject() ? value.objectValue() : nullptr;
    double x = 0, y = 0, width = 0, height = 0;
    if (object == nullptr || !readNumberMember(player, object, "x", x) ||
        !readNumberMember(player, object, "y", y) || !readNumberMember(player, object, "width", width) ||
        !readNumberMember(player, object, "height", height))
        return false;
    rect.xmin = truncateToInt32(x);
    rect.ymin = truncateToInt32(y);
    rect.xmax = truncateToInt32(double(rect.xmin) + width);
    rect.ymax = truncateToInt32(double(rect.ymin) + height);
    return true;
}

bool readLegacyMatrix(CorePlayer* player, ScriptAtom value, MatrixForm form, MATRIX& out) {
    ScriptObject* object = value.isObject() ? value.objectValue() : nullptr;
    const char* const names[] = {"a", "b", "c", "d", "tx", "ty"};
    double m[6];
    if (object == nullptr)
        return false;
    for (int i = 0; i < 6; i++) {
        if (!readNumberMember(player, object, names[i], m[i]))
            return false;
    }
    out.setIdentity(form);
    out.setValues(m[0], m[1], m[2], m[3], truncateToInt32(m[4] * 20), truncateToInt32(m[5] * 20));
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
