#include "legacy/natives/ClipNodeProperties.h"

#include <atomic>
#include <cstdio>

#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "legacy/natives/BlendModeNames.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeTextSupport.h"
#include "player/CorePlayer.h"

namespace ClipNodeProperties {

namespace {

constexpr int kScriptControlVersion = 9;

std::atomic<bool> g_filtersTold{false};

void reportFiltersNotBuilt() {
    if (!g_filtersTold.exchange(true)) {
        std::fprintf(stderr, "not built yet: legacy clip filters (the filter classes' array conversions)\n");
        std::fflush(stderr);
    }
}

}  // namespace

void readTabIndex(NativeCallInfo* call, SObject* node) {
    const int32_t index = node->aux().tabIndex;
    if (index != -1)
        call->result.setInt(call->player, index);
}

void writeTabIndex(NativeCallInfo* call, SObject* node) {
    if (!hasArguments(call, 1))
        return;
    const ScriptAtom value = call->argv[0];
    node->setTabIndex(value.isUndefined() || value.isNull()
                          ? -1
                          : roundTowardZeroInt(call->player->atomToNumber(value, 0)));
}

void readCacheAsBitmap(NativeCallInfo* call, SObject* node) {
    call->result.setBool(node->getCacheAsBitmap());
}

void writeCacheAsBitmap(NativeCallInfo* call, SObject* node) {
    if (!hasArguments(call, 1))
        return;
    node->setCacheAsBitmap(call->player->atomToBool(call->argv[0]));
    markScriptWrite(node);
}

void readBlendMode(NativeCallInfo* call, SObject* node) {
    if (const char* name = blendModeName(node->aux().blendMode))
        call->result = nameValue(call, name);
}

void writeBlendMode(NativeCallInfo* call, SObject* node) {
    uint8_t code = 0;
    if (!hasArguments(call, 1))
        return;
    if (parseBlendMode(call->player, call->argv[0], code) && code != node->aux().blendMode) {
        node->setBlendMode(code);
        node->setDirty(SObject::kNeedsRedraw);
    }
    if (node->swfVersion() >= kScriptControlVersion)
        node->setFlag(SObject::kScriptControlled, true);
}

void readFilters(NativeCallInfo*, SObject*) {
    reportFiltersNotBuilt();
}

void writeFilters(NativeCallInfo*, SObject*) {
    reportFiltersNotBuilt();
}

void markScriptWrite(SObject* node) {
    node->setDirty(SObject::kNeedsRedraw);
    if (node->swfVersion() >= kScriptControlVersion)
        node->setFlag(SObject::kScriptControlled, true);
}

}  // namespace ClipNodeProperties
