// ConvolutionFilter (class 1109): the matrix and its size, divisor, bias,
// flags and the colour of pixels outside the object.
#include <algorithm>
#include <memory>
#include <new>

#include "display/filters/ConvolutionFilter.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/FilterNativeSupport.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "player/CorePlayer.h"

namespace {

enum ConvolutionField : int32_t {
    kConvolutionMatrixX,
    kConvolutionMatrixY,
    kConvolutionMatrix,
    kConvolutionDivisor,
    kConvolutionBias,
    kConvolutionPreserveAlpha,
    kConvolutionClamp,
    kConvolutionColor,
    kConvolutionAlpha,
};

// A matrix is at most 15 × 15; a written array never makes the list longer,
// whatever length it claims.
constexpr int32_t kMaxMatrixSide = 15;
constexpr int32_t kMaxMatrixEntries = kMaxMatrixSide * kMaxMatrixSide;

ScriptObject* matrixArrayOf(ScriptAtom value) {
    return value.isObject() ? value.objectValue() : nullptr;
}

float entryOf(CorePlayer* player, ScriptObject* array, int32_t index) {
    ScriptAtom element = ScriptAtom::undefined();
    array->getElement(index, &element);
    return float(player->atomToNumber(element, 0));
}

// The constructor fills the x × y entries it allocated by index.
void fillMatrix(CorePlayer* player, ConvolutionFilter& filter, ScriptAtom value) {
    ScriptObject* array = matrixArrayOf(value);
    if (array == nullptr)
        return;
    const int32_t count = std::min(array->getArrayLength(), filter.matrixX * filter.matrixY);
    for (int32_t i = 0; i < count; i++)
        filter.matrix[i] = entryOf(player, array, i);
}

// A write replaces the list by the array's numbers, then reshapes it to
// x × y.
void replaceMatrix(CorePlayer* player, ConvolutionFilter& filter, ScriptAtom value) {
    filter.matrix.reset();
    filter.matrixCount = 0;
    if (ScriptObject* array = matrixArrayOf(value)) {
        const int32_t count = std::clamp(array->getArrayLength(), 0, kMaxMatrixEntries);
        if (count > 0) {
            filter.matrix = std::make_unique<float[]>(size_t(count));
            for (int32_t i = 0; i < count; i++)
                filter.matrix[i] = entryOf(player, array, i);
            filter.matrixCount = count;
        }
    }
    filter.resize(filter.matrixX, filter.matrixY);
}

void writeConvolutionField(NativeCallInfo* call, DisplayFilter& record, int32_t field, ScriptAtom value) {
    CorePlayer* player = call->player;
    auto& filter = static_cast<ConvolutionFilter&>(record);
    switch (field) {
        case kConvolutionMatrixX:
            filter.resize(std::clamp(player->atomToInt(value), 0, kMaxMatrixSide), filter.matrixY);
            break;
        case kConvolutionMatrixY:
            filter.resize(filter.matrixX, std::clamp(player->atomToInt(value), 0, kMaxMatrixSide));
            break;
        case kConvolutionMatrix:
            if (call->construct)
                fillMatrix(player, filter, value);
            else
                replaceMatrix(player, filter, value);
            break;
        case kConvolutionDivisor:
            filter.divisor = float(player->atomToNumber(value, 0));
            break;
        case kConvolutionBias:
            filter.bias = float(player->atomToNumber(value, 0));
            break;
        case kConvolutionPreserveAlpha:
            filter.preserveAlpha = player->atomToBool(value) ? 1 : 0;
            break;
        case kConvolutionClamp:
            filter.clamp = player->atomToBool(value) ? 1 : 0;
            break;
        case kConvolutionColor:
            // A constructed colour is opaque until an alpha argument says
            // otherwise.
            filter.color =
                withColorBits(call->construct ? 0xFF000000u : filter.color, player->atomToInt(value));
            break;
        case kConvolutionAlpha:
            filter.color = withAlphaFraction(filter.color, player->atomToNumber(value, 0));
            break;
        default:
            break;
    }
}

void readConvolutionField(NativeCallInfo* call, const DisplayFilter& record, int32_t field) {
    CorePlayer* player = call->player;
    const auto& filter = static_cast<const ConvolutionFilter&>(record);
    switch (field) {
        case kConvolutionMatrixX:
            call->result.setInt(player, filter.matrixX);
            break;
        case kConvolutionMatrixY:
            call->result.setInt(player, filter.matrixY);
            break;
        case kConvolutionMatrix: {
            call->result.setNewArray(player);
            ScriptObject* array = call->result.objectValue();
            const int32_t count = std::min(filter.matrixX * filter.matrixY, filter.matrixCount);
            for (int32_t i = 0; i < count; i++) {
                ScriptAtom entry;
                entry.setDouble(player, filter.matrix[i]);
                array->pushElement(entry, 0);
            }
            break;
        }
        case kConvolutionDivisor:
            setResultNumber(call, filter.divisor);
            break;
        case kConvolutionBias:
            setResultNumber(call, filter.bias);
            break;
        case kConvolutionPreserveAlpha:
            call->result.setBool(filter.preserveAlpha != 0);
            break;
        case kConvolutionClamp:
            call->result.setBool(filter.clamp != 0);
            break;
        case kConvolutionColor:
            setResultColor(call, filter.color);
            break;
        case kConvolutionAlpha:
            setResultAlpha(call, filter.color);
            break;
        default:
            break;
    }
}

// Without a divisor argument the divisor is the sum of the entries.
void finishConvolution(NativeCallInfo* call, DisplayFilter& record) {
    auto& filter = static_cast<ConvolutionFilter&>(record);
    if (call->argc >= 4)
        return;
    float sum = 0;
    for (int32_t i = 0; i < filter.matrixX * filter.matrixY; i++)
        sum += filter.matrix[i];
    filter.divisor = sum;
}

DisplayFilter* makeConvolutionRecord() {
    auto* filter = new (std::nothrow) ConvolutionFilter();
    if (filter != nullptr)
        filter->color = 0;
    return filter;
}

constexpr int32_t kConvolutionFields[] = {
    kConvolutionMatrixX,       kConvolutionMatrixY, kConvolutionMatrix, kConvolutionDivisor, kConvolutionBias,
    kConvolutionPreserveAlpha, kConvolutionClamp,   kConvolutionColor,  kConvolutionAlpha,
};

constexpr LegacyFilterClass kConvolutionClass = {
    kNativeKindConvolutionFilter,
    kConvolutionFields,
    9,
    kConvolutionFields,
    9,
    &makeConvolutionRecord,
    &writeConvolutionField,
    &readConvolutionField,
    &finishConvolution,
};

}  // namespace

void ConvolutionFilterNatives::dispatch(NativeCallInfo* call) {
    dispatchLegacyFilter(call, kConvolutionClass);
}
