// The engine classes of the loader's test library: the class objects of
// Object and Class, made by the loader through the class table.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace LoadingBlocks::Natives {

using ClassClosure = Nerith::ClassClosure;

// Registers as its toplevel's Object class and makes its prototype, which
// delegates to nothing.
class LoadingObjectClass final : public Nerith::ClassClosure {
public:
    explicit LoadingObjectClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    static const std::uint32_t kScriptSlotOffset;
};
inline const std::uint32_t LoadingObjectClass::kScriptSlotOffset = sizeof(LoadingObjectClass);

// Class's class object, with a new empty Object as its prototype.
class LoadingClassClass final : public Nerith::ClassClosure {
public:
    explicit LoadingClassClass(Nerith::DispatchTable* classTable) : ClassClosure(classTable) {}
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    static const std::uint32_t kScriptSlotOffset;
};
inline const std::uint32_t LoadingClassClass::kScriptSlotOffset = sizeof(LoadingClassClass);

}  // namespace LoadingBlocks::Natives
