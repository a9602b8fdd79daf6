// ClassClosure: a script class at run time. A script object that holds the
// class's prototype and the routine that creates its instances, and that
// implements construction with new, the conversion call of a class as a
// function, and the is and as tests. Native class objects of the libraries
// derive from it.
#pragma once

#include <cstdint>

#include "memory/RCMember.h"
#include "vm/DispatchTable.h"
#include "vm/ScriptInstance.h"

namespace Nerith {

class ClassClosure : public ScriptInstance {
public:
    explicit ClassClosure(DispatchTable* classTable);
    ClassClosure(DispatchTable* classTable, InstanceCreator creator);
    ~ClassClosure() override;

    // The creation routine of the class object of a script class.
    static ClassClosure* createClassObject(DispatchTable* classTable);

    // ---- Prototype and instances ----
    ScriptInstance* prototype() const { return m_prototype; }
    void setPrototype(ScriptInstance* prototype);
    void createDefaultPrototype();
    // "constructor" on the prototype, not enumerable.
    void initPrototypeConstructor();
    InstanceCreator instanceCreator() const { return m_instanceCreator; }
    DispatchTable* instanceTable() const;
    Traits* instanceTraits() const;
    // The plain creator: a ScriptInstance of the instance table, delegate
    // the class's prototype.
    static ScriptInstance* createPlainInstance(ClassClosure* cls);

    // ---- Construction, conversion, type tests ----
    TaggedValue constructWithCreator(InstanceCreator creator, uint32_t argc, TaggedValue* argv);
    // The value converted to the instance type (TypeError 1034).
    TaggedValue coerce(TaggedValue value);
    bool isInstance(TaggedValue value);
    TaggedValue asInstance(TaggedValue value);

    // ---- ScriptInstance operations ----
    bool traceExact(TXgc::GC* gc, size_t cursor) override;
    size_t memorySize() const override;
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;
    String* formatObjectText() override;
    void formatForDebugger(TextWriter& writer) const override;
    ClassClosure* asClassClosure() override { return this; }

protected:
    TXgc::RCMember<ScriptInstance> m_prototype;
    InstanceCreator m_instanceCreator = nullptr;
};

}  // namespace Nerith
