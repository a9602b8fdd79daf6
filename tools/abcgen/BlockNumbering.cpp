#include "tools/abcgen/BlockAnalyzer.h"

namespace AbcGen {

// Method indices follow the files in manifest order and, within a file, the
// declarations in source order: for a class its constructor, then its methods
// and accessors as declared, then its class initializer; for a package
// function the function; the file's script initializer comes last. Every
// method is followed at once by its inner functions, depth first.
void BlockAnalyzer::numberMethods() {
    for (ScriptInfo* script : model_.scripts) {
        for (const PackageDecl& package : script->file->packages) {
            for (const Definition& definition : package.definitions) {
                if (const auto* decl = std::get_if<ClassDecl>(&definition)) {
                    const TypeInfo* type = typeOf_.at(decl);
                    numberMethod(type->constructor);
                    for (const FunctionDecl& function : decl->functions) {
                        MethodModel* method = methodOf_.at(&function);
                        if (method != type->constructor) {
                            numberMethod(method);
                        }
                    }
                    numberMethod(type->classInitializer);
                } else if (const auto* function = std::get_if<FunctionDecl>(&definition)) {
                    numberMethod(methodOf_.at(function));
                }
            }
        }
        numberMethod(script->initializer);
    }
}

void BlockAnalyzer::numberMethod(MethodModel* method) {
    method->index = static_cast<uint32_t>(model_.methods.size());
    model_.methods.push_back(method);
    for (MethodModel* inner : method->innerFunctions) {
        numberMethod(inner);
    }
}

}  // namespace AbcGen
