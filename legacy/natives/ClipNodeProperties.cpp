#include "legacy/natives/ClipNodeProperties.h"

#include "content/ScriptPlayer.h"
#include "display/NodeCacheSurface.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/filters/FilterList.h"
#include "legacy/natives/BlendModeNames.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeTextSupport.h"
#include "player/CorePlayer.h"

namespace ClipNodeProperties {

namespace {

constexpr int kNodeScriptControlVersion = 9;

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
    // A stored 0 ("opaque") reads as nothing, as 15 does.
    const int32_t mode = node->aux().blendMode;
    if (const char* name = mode >= 1 ? blendModeName(mode) : nullptr)
        call->result = nameValue(call, name);
}

void writeBlendMode(NativeCallInfo* call, SObject* node) {
    uint8_t code = 0;
    if (!hasArguments(call, 1))
        return;
    if (blendModeFromValue(call->player, call->argv[0], code) && code != node->aux().blendMode) {
        node->setBlendMode(code);
        node->setDirty(SObject::kNeedsRedraw);
    }
    if (node->swfVersion() >= kNodeScriptControlVersion)
        node->setFlag(SObject::kScriptControlled, true);
}

void readFilters(NativeCallInfo* call, SObject* node) {
    ScriptThread* timeline = call->timeline != nullptr ? call->timeline : call->player->rootPlayer();
    if (const FilterList* filters = node->filters()) {
        call->result = filters->toScriptArray(call->player, timeline);
        return;
    }
    call->result = FilterList().toScriptArray(call->player, timeline);
}

void writeFilters(NativeCallInfo* call, SObject* node) {
    if (!hasArguments(call, 1))
        return;
    FilterList& filters = node->ensureFilters();
    filters.clear();
    filters.fromScriptArray(call->argv[0]);
    node->ensureCacheSurface().filtersChanged();
    markScriptWrite(node);
}

void markScriptWrite(SObject* node) {
    node->setDirty(SObject::kNeedsRedraw);
    if (node->swfVersion() >= kNodeScriptControlVersion)
        node->setFlag(SObject::kScriptControlled, true);
}

}  // namespace ClipNodeProperties
