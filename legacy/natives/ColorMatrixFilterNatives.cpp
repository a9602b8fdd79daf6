// ColorMatrixFilter (class 1110): its 20 matrix values, read and written
// as arrays.
#include <new>

#include "display/filters/ColorMatrixFilter.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/FilterNativeSupport.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "player/CorePlayer.h"

namespace {

constexpr int32_t kColorMatrixField = 0;

// An array's first 20 numbers (missing elements count as 0); a value that
// is no object leaves the matrix as it was.
void writeColorMatrix(NativeCallInfo* call, DisplayFilter& record, int32_t, ScriptAtom value) {
    ScriptObject* array = value.isObject() ? value.objectValue() : nullptr;
    if (array == nullptr)
        return;
    auto& filter = static_cast<ColorMatrixFilter&>(record);
    const int32_t length = array->getArrayLength();
    for (int32_t i = 0; i < ColorMatrixFilter::kElements; i++) {
        ScriptAtom element = ScriptAtom::undefined();
        if (i < length)
            array->getElement(i, &element);
        filter.matrix[i] = i < length ? float(call->player->atomToNumber(element, 0)) : 0.0f;
    }
    filter.prepare();
}

void readColorMatrix(NativeCallInfo* call, const DisplayFilter& record, int32_t) {
    const auto& filter = static_cast<const ColorMatrixFilter&>(record);
    call->result.setNewArray(call->player);
    ScriptObject* array = call->result.objectValue();
    for (float element : filter.matrix) {
        ScriptAtom number;
        number.setDouble(call->player, element);
        array->pushElement(number, 0);
    }
}

DisplayFilter* makeColorMatrixRecord() {
    return new (std::nothrow) ColorMatrixFilter();
}

constexpr int32_t kColorMatrixFields[] = {kColorMatrixField};

constexpr LegacyFilterClass kColorMatrixClass = {
    kNativeKindColorMatrixFilter,
    kColorMatrixFields,
    1,
    kColorMatrixFields,
    1,
    &makeColorMatrixRecord,
    &writeColorMatrix,
    &readColorMatrix,
    nullptr,
};

}  // namespace

void ColorMatrixFilterNatives::dispatch(NativeCallInfo* call) {
    dispatchLegacyFilter(call, kColorMatrixClass);
}
