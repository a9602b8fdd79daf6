#include <vector>

#include "tools/abcgen/BlockAnalyzer.h"

namespace AbcGen {

// Slot indices count every inherited slot first; byte offsets are relative to
// an anchor whose absolute place only the compiled glue knows (the size of an
// engine class). Areas chain from the anchor with the shared layout routine,
// so the VM, given the same anchor, computes the same offsets.
void BlockAnalyzer::layoutBlock() {
    const SourceLocation& location = model_.manifest->location;
    const TypeInfo* objectType =
        model_.classes.empty() && model_.scripts.empty() ? nullptr : topLevelType("Object", location);
    const TypeInfo* classType = model_.classes.empty() ? nullptr : topLevelType("Class", location);
    if (diagnostics_.hasErrors()) {
        return;
    }
    for (TypeInfo* type : model_.classes) {
        instanceArea(*type);
        SlotArea area;
        area.anchor = type->native ? SlotAnchor::NativeClassSlots : SlotAnchor::PlainClass;
        area.anchorType = type->native ? type : nullptr;
        // The static side's base is Class's instance type.
        const SlotArea& classArea = instanceArea(*classType);
        area.inheritedSlotCount =
            classArea.inheritedSlotCount + static_cast<uint32_t>(classType->instanceTraits.slots.size());
        layoutTraits(type->classTraits, area);
    }
    for (ScriptInfo* script : model_.scripts) {
        // A script's base is Object.
        SlotArea area;
        area.anchor = SlotAnchor::PlainScript;
        area.inheritedSlotCount = instanceArea(*objectType).inheritedSlotCount +
                                  static_cast<uint32_t>(objectType->instanceTraits.slots.size());
        layoutTraits(script->traits, area);
    }
    for (MethodModel* method : model_.methods) {
        if (!method->needsActivation) {
            continue;
        }
        TraitList activation;
        activation.slots = std::move(method->activationSlots);
        SlotArea area;
        area.anchor = SlotAnchor::PlainScript;
        layoutTraits(activation, area);
        method->activationSlots = std::move(activation.slots);
        method->activationArea = activation.area;
    }
}

const SlotArea& BlockAnalyzer::instanceArea(const TypeInfo& typeRef) {
    TypeInfo& type = *typeOf_.at(typeRef.decl);
    if (instanceLaidOut_.contains(&type)) {
        return type.instanceTraits.area;
    }
    SlotArea area;
    const TypeInfo* base = type.base;
    if (type.native && !type.native->instanceType.empty()) {
        area.anchor = SlotAnchor::NativeInstanceSlots;
        area.anchorType = &type;
    } else if (base == nullptr) {
        area.anchor = SlotAnchor::PlainObject;
    } else if (base->native && !base->native->instanceType.empty()) {
        // The VM lays this type's slots after the base's whole instance:
        // its engine part and the slots the base declares itself.
        area.anchor = SlotAnchor::AfterNativeInstance;
        area.anchorType = base;
        area.start = instanceArea(*base).end;
    } else {
        // A script-only base: this type's slots follow the base's area.
        const SlotArea& baseArea = instanceArea(*base);
        area.anchor = baseArea.anchor;
        area.anchorType = baseArea.anchorType;
        area.start = baseArea.end;
    }
    if (base != nullptr) {
        const SlotArea& baseArea = instanceArea(*base);
        area.inheritedSlotCount =
            baseArea.inheritedSlotCount + static_cast<uint32_t>(base->instanceTraits.slots.size());
    }
    layoutTraits(type.instanceTraits, area);
    instanceLaidOut_.insert(&type);
    return type.instanceTraits.area;
}

void BlockAnalyzer::layoutTraits(TraitList& traits, SlotArea area) {
    std::vector<Nerith::SlotStorage> storages;
    for (const SlotInfo& slot : traits.slots) {
        storages.push_back(slot.kind == SlotInfo::Kind::Class ? Nerith::SlotStorage::Object
                                                              : storageOf(slot.type));
    }
    std::vector<uint32_t> offsets(storages.size());
    area.end = Nerith::layoutSlots(area.start, storages, offsets);
    for (size_t i = 0; i < traits.slots.size(); ++i) {
        traits.slots[i].slotIndex = area.inheritedSlotCount + static_cast<uint32_t>(i);
        traits.slots[i].offset = offsets[i];
    }
    traits.area = area;
}

}  // namespace AbcGen
