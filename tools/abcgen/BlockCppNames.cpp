#include "tools/abcgen/BlockCppNames.h"

#include <filesystem>

#include "tools/abcgen/CppNames.h"

namespace AbcGen {

BlockCppNames nameBlock(const BlockModel& model) {
    BlockCppNames names;
    std::map<std::string, int> uses;
    for (const TypeInfo* type : model.classes) {
        ++uses[type->name.name];
    }
    for (const TypeInfo* type : model.classes) {
        names.types[type] = cppIdentifier(uses[type->name.name] > 1 ? type->dottedName : type->name.name);
    }
    for (const ScriptInfo* script : model.scripts) {
        names.scripts[script] =
            "Script_" + cppIdentifier(std::filesystem::path(script->file->path).stem().string());
    }
    return names;
}

std::string methodKey(const MethodModel& method, const std::string& prefix) {
    switch (method.role) {
        case MethodRole::Constructor:
            return "constructor";
        case MethodRole::ClassInitializer:
            return "classInitializer";
        case MethodRole::ScriptInitializer:
            return "scriptInitializer";
        case MethodRole::Getter:
            return cppIdentifier(prefix + "get_", method.abcName);
        case MethodRole::Setter:
            return cppIdentifier(prefix + "set_", method.abcName);
        case MethodRole::Method:
        case MethodRole::InnerFunction:
            break;
    }
    return cppIdentifier(prefix, method.abcName);
}

std::string innerFunctionKey(const std::string& outerKey, const MethodModel& inner, int& anonymous) {
    return outerKey + "_" +
           (inner.abcName.empty() ? "function" + std::to_string(++anonymous) : cppIdentifier(inner.abcName));
}

}  // namespace AbcGen
