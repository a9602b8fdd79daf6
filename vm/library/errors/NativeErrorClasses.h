// The class objects of the builtin error subclasses and their instances.
// They add nothing to Error's engine types but their own names, which the
// class table and the error throwers use.
#pragma once

#include <cstdint>

#include "vm/objects/ErrorClass.h"
#include "vm/library/errors/ErrorObject.h"

namespace Nerith {

class DefinitionErrorClass final : public ErrorClass {
public:
    explicit DefinitionErrorClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;
};
inline const uint32_t DefinitionErrorClass::kScriptSlotOffset = sizeof(DefinitionErrorClass);

class DefinitionErrorObject final : public ErrorObject {
public:
    using ErrorObject::ErrorObject;
};

class EvalErrorClass final : public ErrorClass {
public:
    explicit EvalErrorClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;
};
inline const uint32_t EvalErrorClass::kScriptSlotOffset = sizeof(EvalErrorClass);

class EvalErrorObject final : public ErrorObject {
public:
    using ErrorObject::ErrorObject;
};

class RangeErrorClass final : public ErrorClass {
public:
    explicit RangeErrorClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;
};
inline const uint32_t RangeErrorClass::kScriptSlotOffset = sizeof(RangeErrorClass);

class RangeErrorObject final : public ErrorObject {
public:
    using ErrorObject::ErrorObject;
};

class ReferenceErrorClass final : public ErrorClass {
public:
    explicit ReferenceErrorClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;
};
inline const uint32_t ReferenceErrorClass::kScriptSlotOffset = sizeof(ReferenceErrorClass);

class ReferenceErrorObject final : public ErrorObject {
public:
    using ErrorObject::ErrorObject;
};

class SecurityErrorClass final : public ErrorClass {
public:
    explicit SecurityErrorClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;
};
inline const uint32_t SecurityErrorClass::kScriptSlotOffset = sizeof(SecurityErrorClass);

class SecurityErrorObject final : public ErrorObject {
public:
    using ErrorObject::ErrorObject;
};

class SyntaxErrorClass final : public ErrorClass {
public:
    explicit SyntaxErrorClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;
};
inline const uint32_t SyntaxErrorClass::kScriptSlotOffset = sizeof(SyntaxErrorClass);

class SyntaxErrorObject final : public ErrorObject {
public:
    using ErrorObject::ErrorObject;
};

class TypeErrorClass final : public ErrorClass {
public:
    explicit TypeErrorClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;
};
inline const uint32_t TypeErrorClass::kScriptSlotOffset = sizeof(TypeErrorClass);

class TypeErrorObject final : public ErrorObject {
public:
    using ErrorObject::ErrorObject;
};

class URIErrorClass final : public ErrorClass {
public:
    explicit URIErrorClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;
};
inline const uint32_t URIErrorClass::kScriptSlotOffset = sizeof(URIErrorClass);

class URIErrorObject final : public ErrorObject {
public:
    using ErrorObject::ErrorObject;
};

class VerifyErrorClass final : public ErrorClass {
public:
    explicit VerifyErrorClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;
};
inline const uint32_t VerifyErrorClass::kScriptSlotOffset = sizeof(VerifyErrorClass);

class VerifyErrorObject final : public ErrorObject {
public:
    using ErrorObject::ErrorObject;
};

class UninitializedErrorClass final : public ErrorClass {
public:
    explicit UninitializedErrorClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;
};
inline const uint32_t UninitializedErrorClass::kScriptSlotOffset = sizeof(UninitializedErrorClass);

class UninitializedErrorObject final : public ErrorObject {
public:
    using ErrorObject::ErrorObject;
};

class ArgumentErrorClass final : public ErrorClass {
public:
    explicit ArgumentErrorClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;
};
inline const uint32_t ArgumentErrorClass::kScriptSlotOffset = sizeof(ArgumentErrorClass);

class ArgumentErrorObject final : public ErrorObject {
public:
    using ErrorObject::ErrorObject;
};

}  // namespace Nerith
