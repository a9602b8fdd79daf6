// The types of Vector.<T> for a class T: a class type and an instance type
// derived from those of Vector.<*> (so that they share its methods and
// initializer), with T's instance type as their parameter.
//
// They are made once, the first time either a declaration names Vector.<T>
// or script applies Vector to T's class, and kept in the domain of the block
// that defines T, keyed by T's own type: both ways find the same types, and
// two classes of one name in two domains get two vector types. A vector of
// vectors is kept where its innermost element type is.
//
// The four builtin element kinds (*, int, uint, Number) have their own
// classes in the core library; callers answer those themselves.
#pragma once

namespace Nerith {

class Domain;
class Toplevel;
class Traits;

// The domain that keeps the vector types over `elementType`.
Domain* vectorTypesDomain(Traits* elementType);

// The class type of Vector.<T> for T's instance type `elementType`, made on
// first use; its instanceTraits() is the vector's instance type. Resolution
// errors are raised through `toplevel` when there is one.
Traits* vectorClassTypeFor(Toplevel* toplevel, Traits* elementType);

}  // namespace Nerith
