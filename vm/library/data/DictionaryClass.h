// DictionaryClass and DictionaryObject: the class object of Dictionary and
// its instances, whose properties may be keyed by objects (compared by
// identity), held weakly when the dictionary was made with weak keys.
//
// The class marks its instance type dictionary-kind, so every instance
// keeps its dynamic properties in a separate table holder: object keys go
// to the holder's own operations (which wrap them weakly for a weak-keyed
// dictionary), every other name takes the ordinary paths, which reach the
// same table. Enumeration skips, and drops, entries whose weak key has
// been collected.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class ValueHashtableHolder;

class DictionaryClass final : public ClassClosure {
public:
    explicit DictionaryClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
};

class DictionaryObject final : public ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    // The table holder; a strong one is made when init has not run (a
    // subclass whose constructor does not call it).
    ValueHashtableHolder* getTable();
    bool hasWeakKeys() const;

    // ---- ScriptInstance operations ----
    TaggedValue getNamedProperty(TaggedValue name) const override;
    void setNamedProperty(TaggedValue name, TaggedValue value) override;
    bool deleteNamedProperty(TaggedValue name) override;
    bool hasNamedProperty(TaggedValue name) const override;
    // A collected weak key reads as undefined.
    TaggedValue nextName(uint32_t index) override;
    TaggedValue nextValue(uint32_t index) override;
    uint32_t nextNameIndex(uint32_t index) override;

    // ---- Natives ----
    // A new table (weak-keyed when asked) replaces any table there.
    void init(bool weakKeys);

private:
    ValueHashtableHolder* existingHolder() const;
};

}  // namespace Nerith
