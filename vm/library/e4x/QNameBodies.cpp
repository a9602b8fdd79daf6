// The compiled bodies of QName: the constructor (the class object takes the
// namespace and the name), valueOf, toString and the prototype's toString.
// The class initializer is in ClassInitializerBodies.cpp.
#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/library/e4x/QNameClass.h"
#include "vm/strings/VmString.h"

namespace Nerith::CoreLibraryAbc::Compiled {

namespace {

namespace Abc = Nerith::CoreLibraryAbc;
using VmString = Nerith::String;

// URIs of versioned namespaces end in a marker character of the private
// use area, which a printed name leaves out.
constexpr char16_t kVersionMarkerFirst = 0xE000;
constexpr char16_t kVersionMarkerEnd = 0xF900;

}  // namespace

// public function QName(namespace:* = undefined, name:* = undefined) { super(); }
TaggedValue QName::constructor(ScriptInstance* self, TaggedValue, TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

// AS3 function valueOf():QName { return this; }
ScriptInstance* QName::AS3_valueOf(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return self;
}

// AS3 function toString():String {
//     var u:* = uri;
//     if (u === "") return localName;
//     if (u === null) return "*::" + localName;
//     var s:String = u;
//     var last:uint = s.charCodeAt(s.length - 1);
//     if (last >= 0xE000 && last < 0xF900) s = s.substr(0, s.length - 1);
//     return s == "" ? localName : s + "::" + localName;
// }
VmString* QName::AS3_toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* q = static_cast<QNameObject*>(self);
    const TaggedValue u = q->get_uri();
    VmString* local = q->get_localName();
    if (isNull(u))
        return aotConcatStrings(frame.rec(), frame.text("*::"), local);
    VmString* s = stringOf(u);
    if (s->length() > 0) {
        const char16_t last = s->charAt(s->length() - 1);
        if (last >= kVersionMarkerFirst && last < kVersionMarkerEnd)
            s = s->substring(frame.core()->sharedStrings(), 0, s->length() - 1);
    }
    if (s->length() == 0)
        return local;
    return aotConcatStrings(frame.rec(), aotConcatStrings(frame.rec(), s, frame.text("::")), local);
}

// prototype.toString = function ():String {
//     if (this === QName.prototype) return "";
//     if (!(this is QName)) Error.throwError(TypeError, 1004, "QName.prototype.toString");
//     return this.AS3::toString();
// }
VmString* QName::classInitializer_toString(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    ClassClosure* qnameClass = frame.toplevel()->builtinClass(Abc::QName::kClassId);
    if (isObjectValue(self) && scriptObjectOf(self) == qnameClass->prototype())
        return frame.core()->emptyString();
    if (!QNameObject::isQName(frame.core(), self)) {
        frame.toplevel()->throwTypeError(kErrorInvokeOnIncompatibleObject, frame.text("QName.prototype.toString"));
    }
    return aotValueToString(frame.rec(),
                            frame.callProperty(Abc::QName::Instance::Name::AS3_toString, self));
}

}  // namespace Nerith::CoreLibraryAbc::Compiled
