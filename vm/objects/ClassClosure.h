// ClassClosure: a script class at run time. A script object that holds the
// class's prototype and the routine that creates its instances, and that
// implements construction with new, the conversion call of a class as a
// function, and the is and as tests. Native class objects of the libraries
// derive from it.
//
// The class object's DispatchTable leads to the instances' table, which
// carries the instance Traits, the instance initializer and the creation
// hook that `new` calls. The hook starts as reinitPrototype, which gives a
// class without a prototype Object's prototype on the first instance and
// then hands over to the class's own creator for good.
//
// Files: ClassClosure.cpp (construction, prototype, creators),
// ClassClosureOperations.cpp (construct, call, conversion, type tests,
// printing).
#pragma once

#include <cstdint>

#include "memory/RCMember.h"
#include "vm/types/DispatchTable.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class ClassClosure : public ScriptInstance {
public:
    // The instance creator is the one the instance table inherited
    // (inheritedCreator), specialized for this class; the instance table's
    // hook becomes reinitPrototype. No delegate, no prototype.
    explicit ClassClosure(DispatchTable* classTable);
    // The same with a given creator.
    ClassClosure(DispatchTable* classTable, InstanceCreator creator);
    ~ClassClosure() override;

    // The creation routine of the class object of a script class: sized by
    // the class Traits, its creator chosen from its base class, a new empty
    // Object as prototype.
    static ClassClosure* createClassObject(DispatchTable* classTable);

    // ---- Prototype and instances ----
    ScriptInstance* prototype() const { return m_prototype; }
    // Storing none also reinstalls reinitPrototype as the creation hook.
    void setPrototype(ScriptInstance* prototype);
    // A new empty Object as prototype.
    void createDefaultPrototype();
    // "constructor" on the prototype, not enumerable.
    void initPrototypeConstructor();
    InstanceCreator instanceCreator() const { return m_instanceCreator; }
    DispatchTable* instanceTable() const;
    Traits* instanceTraits() const;
    // The plain creator: a ScriptInstance of the instance table, delegate
    // the class's prototype.
    static ScriptInstance* createPlainInstance(ClassClosure* cls);
    // The creator of classes that cannot be instantiated (ArgumentError
    // 2012 on every construction).
    static ScriptInstance* throwNotInstantiable(ClassClosure* cls);
    // The creation hook of a class whose instances may need Object's
    // prototype (see above).
    static ScriptInstance* reinitPrototype(ClassClosure* cls);

    // How a script class's instances are made: the plain creator at the
    // root or where the base asks for it; for a class derived from Array,
    // however far down, what the Array class chooses; else what the base
    // class object gives its derived classes (the base is the last entry of
    // the class's scope chain; VerifyError 1107 when that is not a class
    // object).
    static InstanceCreator chooseInstanceCreator(DispatchTable* classTable);
    // The creator of a class object made without one: what its instance
    // table inherited from the base table, or, where that is the base's
    // prototype trampoline, the creator chosen as for a script class.
    static InstanceCreator inheritedCreator(DispatchTable* classTable);
    // The creator of a script class whose instances, of type `derived`,
    // derive from this class's: by default this class's own.
    virtual InstanceCreator derivedInstanceCreator(Traits* derived);
    // The creator a class with `instanceTable` uses in place of `creator`:
    // classes deriving a restricted base from another pool cannot be
    // instantiated.
    static InstanceCreator specializeCreator(DispatchTable* instanceTable, InstanceCreator creator);

    // ---- The prototype property (Class and Function) ----
    // The prototype, or undefined when there is none.
    TaggedValue prototypeValue() const;
    // Null and undefined store none; any other value must be an object
    // (TypeError 1049).
    void setPrototypeValue(TaggedValue value);
    // The native getter of Class instances: prototypeValue().
    TaggedValue get_prototype();

    // ---- Construction, conversion, type tests ----
    TaggedValue constructWithCreator(InstanceCreator creator, uint32_t argc, TaggedValue* argv);
    // The script constructor run on `instance`, which a class's own
    // construction made from the arguments: argv[0] becomes the instance.
    TaggedValue initializeInstance(ScriptInstance* instance, uint32_t argc, TaggedValue* argv);
    // The value converted to the instance type (TypeError 1034).
    TaggedValue coerce(TaggedValue value);
    bool isInstance(TaggedValue value);
    TaggedValue asInstance(TaggedValue value);

    // ---- ScriptInstance operations ----
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    size_t memorySize() const override;
    // The conversion call: exactly one argument (ArgumentError 1112).
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;
    // "[class Name]".
    String* formatObjectText() override;
    void formatForDebugger(TextWriter& writer) const override;
    ClassClosure* asClassClosure() override { return this; }

protected:
    TXgc::RCMember<ScriptInstance> m_prototype;
    InstanceCreator m_instanceCreator = nullptr;
};

}  // namespace Nerith
