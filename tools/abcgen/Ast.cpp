#include "tools/abcgen/Ast.h"

namespace AbcGen {

std::string TypeExpr::spelling() const {
    switch (kind) {
        case Kind::Any:
            return "*";
        case Kind::Void:
            return "void";
        case Kind::Name:
            break;
    }
    if (parameter) {
        return name + ".<" + parameter->spelling() + ">";
    }
    return name;
}

}  // namespace AbcGen
