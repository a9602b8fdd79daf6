// The loud end of a core-library native whose behaviour is later work: the
// script sees Error 1001 ("The method %1 is not implemented.") naming the
// method, never a silent default. Every such native and every construction
// of a class whose engine side is not written yet goes through here.
#pragma once

namespace Nerith {

class ClassClosure;
class ScriptInstance;
class Toplevel;

// `qualifiedName` is the method as a script names it ("Date/getTime").
[[noreturn]] void nativeNotImplemented(Toplevel* toplevel, const char* qualifiedName);

// The instance creator of such classes: raises 1001 naming the class.
[[noreturn]] ScriptInstance* constructNotImplemented(ClassClosure* cls);

}  // namespace Nerith
