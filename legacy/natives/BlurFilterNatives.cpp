// BlurFilter (class 1102): blur x, blur y and quality.
#include <new>

#include "display/filters/BlurFilter.h"
#include "legacy/natives/FilterNativeSupport.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "player/CorePlayer.h"

namespace {

enum BlurField : int32_t { kBlurFieldX, kBlurFieldY, kBlurFieldQuality };

void writeBlurField(NativeCallInfo* call, DisplayFilter& record, int32_t field, ScriptAtom value) {
    auto& filter = static_cast<BlurFilter&>(record);
    if (field == kBlurFieldX)
        filter.blurX = clampBlurSize(call->player->atomToNumber(value, 0));
    else if (field == kBlurFieldY)
        filter.blurY = clampBlurSize(call->player->atomToNumber(value, 0));
    else
        filter.quality = clampQuality(call->player->atomToInt(value));
}

void readBlurField(NativeCallInfo* call, const DisplayFilter& record, int32_t field) {
    const auto& filter = static_cast<const BlurFilter&>(record);
    if (field == kBlurFieldX)
        setResultNumber(call, filter.blurX);
    else if (field == kBlurFieldY)
        setResultNumber(call, filter.blurY);
    else
        call->result.setInt(call->player, filter.quality);
}

DisplayFilter* makeBlurRecord() {
    return new (std::nothrow) BlurFilter();
}

constexpr int32_t kBlurFields[] = {kBlurFieldX, kBlurFieldY, kBlurFieldQuality};

constexpr LegacyFilterClass kBlurClass = {
    kNativeKindBlurFilter, kBlurFields,    3,       kBlurFields, 3, &makeBlurRecord,
    &writeBlurField,       &readBlurField, nullptr,
};

}  // namespace

void BlurFilterNatives::dispatch(NativeCallInfo* call) {
    dispatchLegacyFilter(call, kBlurClass);
}
