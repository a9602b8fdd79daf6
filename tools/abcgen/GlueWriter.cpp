#include "tools/abcgen/GlueWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "tools/abcgen/BlockCppNames.h"
#include "tools/abcgen/CppNames.h"

namespace AbcGen {

namespace {

// How a value of a declared type is passed to and returned from compiled
// functions and native handlers.
enum class NativeForm : uint8_t { Value, Boolean, Int, UInt, Number, String, Namespace, Object };

NativeForm formOf(const ResolvedType& type) {
    if (type.kind != ResolvedType::Kind::Class || isTopLevelClass(type.type, "Object")) {
        return NativeForm::Value;
    }
    struct Builtin {
        const char* name;
        NativeForm form;
    };
    static constexpr Builtin kBuiltins[] = {
        {"Boolean", NativeForm::Boolean}, {"int", NativeForm::Int},
        {"uint", NativeForm::UInt},       {"Number", NativeForm::Number},
        {"String", NativeForm::String},   {"Namespace", NativeForm::Namespace},
    };
    for (const Builtin& builtin : kBuiltins) {
        if (isTopLevelClass(type.type, builtin.name)) {
            return builtin.form;
        }
    }
    return NativeForm::Object;
}

NativeForm formOfClass(const TypeInfo& type) {
    return formOf(ResolvedType{ResolvedType::Kind::Class, &type, nullptr});
}

const char* cppType(NativeForm form) {
    switch (form) {
        case NativeForm::Boolean:
            return "bool";
        case NativeForm::Int:
            return "std::int32_t";
        case NativeForm::UInt:
            return "std::uint32_t";
        case NativeForm::Number:
            return "double";
        case NativeForm::String:
            return "Nerith::String*";
        case NativeForm::Namespace:
            return "Nerith::Namespace*";
        case NativeForm::Object:
            return "Nerith::ScriptInstance*";
        case NativeForm::Value:
            break;
    }
    return "Nerith::TaggedValue";
}

// A receiver in these forms can be the object a member routine runs on.
bool isObjectForm(NativeForm form) {
    return form == NativeForm::String || form == NativeForm::Namespace || form == NativeForm::Object;
}

// Instance types of the primitive classes are their value's C++ type.
const char* primitiveCppType(const std::string& instanceType) {
    if (instanceType == "bool" || instanceType == "double") {
        return instanceType == "bool" ? "bool" : "double";
    }
    if (instanceType == "int32_t") {
        return "std::int32_t";
    }
    if (instanceType == "uint32_t") {
        return "std::uint32_t";
    }
    return nullptr;
}

// Which object a method runs on.
enum class Side : uint8_t { Instance, Static, Script, Inner };

struct MethodSite {
    const MethodModel* method = nullptr;
    Side side = Side::Instance;
    const TypeInfo* type = nullptr;  // the class, for Instance and Static
    std::string owner;               // C++ name of the class or script
    std::string key;                 // the method constant's name
    std::string handlerKey;          // the default handler's member name (no "static_")
    std::string description;
    std::string scriptName;     // as a script error names it: "Date/getTime", "Math.max"
    bool ownerPending = false;  // its class or script is listed in `pending-bodies`
    bool pending = false;       // its body raises Error 1001
};

std::string hex(uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof(text), "0x%02x", byte);
    return text;
}

// Typed entries shared by every method whose body text is the same: one per
// distinct signature.
class SharedFunctions {
public:
    explicit SharedFunctions(std::string prefix) : prefix_(std::move(prefix)) {}

    std::string name(const std::string& body) {
        auto [at, added] = names_.try_emplace(body, prefix_ + std::to_string(names_.size()));
        if (added) {
            definitions_ += "Nerith::NativeArgument " + at->second +
                            "(Nerith::MethodEnv* env, [[maybe_unused]] std::uint32_t argc,\n"
                            "    [[maybe_unused]] Nerith::NativeArgument* args) {\n" +
                            body + "}\n\n";
        }
        return at->second;
    }
    const std::string& definitions() const { return definitions_; }

private:
    std::string prefix_;
    std::map<std::string, std::string> names_;
    std::string definitions_;
};

class GlueWriter {
public:
    GlueWriter(const BlockModel& model, const std::vector<uint8_t>& abc, Diagnostics& diagnostics)
        : model_(model), manifest_(*model.manifest), abc_(abc), diagnostics_(diagnostics) {}

    GlueFiles run(const std::string& headerName) {
        collectSites();
        GlueFiles files;
        files.header = header();
        files.source = source(headerName);
        return files;
    }

private:
    // ---- The methods, named as in the constants header ----

    void collectSites() {
        BlockCppNames names = nameBlock(model_);
        std::set<const TypeInfo*> pendingClasses;
        std::set<const ScriptInfo*> pendingScripts;
        findPending(pendingClasses, pendingScripts);
        for (const TypeInfo* type : model_.classes) {
            const std::string& owner = names.types.at(type);
            const std::string& dotted = type->dottedName;
            bool pending = pendingClasses.count(type) != 0;
            addSite(*type->constructor, Side::Instance, type, owner, "", dotted, dotted, pending);
            addSite(*type->classInitializer, Side::Static, type, owner, "", dotted + "$", dotted + "$cinit",
                    pending);
            for (const MemberInfo& member : type->instanceTraits.members) {
                addSite(*member.method, Side::Instance, type, owner, member.cppPrefix, dotted,
                        dotted + "/" + memberScriptName(member), pending);
            }
            for (const MemberInfo& member : type->classTraits.members) {
                addSite(*member.method, Side::Static, type, owner, member.cppPrefix, dotted + "$",
                        dotted + "." + memberScriptName(member), pending);
            }
        }
        for (const ScriptInfo* script : model_.scripts) {
            const std::string& owner = names.scripts.at(script);
            std::string file = std::filesystem::path(script->file->path).filename().string();
            bool pending = pendingScripts.count(script) != 0;
            addSite(*script->initializer, Side::Script, nullptr, owner, "", file, file + "$init", pending);
            for (const MemberInfo& member : script->traits.members) {
                std::string package = member.name.ns.uri.empty() ? "" : member.name.ns.uri + ".";
                addSite(*member.method, Side::Script, nullptr, owner, member.cppPrefix, file,
                        package + memberScriptName(member), pending);
            }
        }
    }

    // The classes and scripts of the manifest's `pending-bodies` lines; a
    // name that is neither is reported.
    void findPending(std::set<const TypeInfo*>& classes, std::set<const ScriptInfo*>& scripts) {
        for (const PendingBodies& entry : manifest_.pendingBodies) {
            bool found = false;
            if (entry.isScript) {
                for (const ScriptInfo* script : model_.scripts) {
                    if (script->file->path == entry.name) {
                        scripts.insert(script);
                        found = true;
                    }
                }
            } else {
                for (const TypeInfo* type : model_.classes) {
                    if (type->dottedName == entry.name) {
                        classes.insert(type);
                        found = true;
                    }
                }
            }
            if (!found) {
                diagnostics_.error(entry.location, std::string("'pending-bodies' names no ") +
                                                       (entry.isScript ? "script" : "class") +
                                                       " of the block: '" + entry.name + "'");
            }
        }
    }

    static std::string memberScriptName(const MemberInfo& member) {
        switch (member.kind) {
            case MemberInfo::Kind::Getter:
                return "get " + member.name.name;
            case MemberInfo::Kind::Setter:
                return "set " + member.name.name;
            case MemberInfo::Kind::Method:
                break;
        }
        return member.name.name;
    }

    // Initializers are never pending: making a class runs its class
    // initializer, and loading a script its script initializer, so a pending
    // one would stop every use of the class or script, not just the calls of
    // what is missing. Inner functions follow their method.
    static bool mayBePending(const MethodModel& method) {
        return method.role != MethodRole::ClassInitializer && method.role != MethodRole::ScriptInitializer;
    }

    void addSite(const MethodModel& method, Side side, const TypeInfo* type, const std::string& owner,
                 const std::string& prefix, const std::string& where, const std::string& scriptName,
                 bool pending) {
        MethodSite site;
        site.method = &method;
        site.side = side;
        site.type = type;
        site.owner = owner;
        site.scriptName = scriptName;
        site.ownerPending = pending;
        site.pending = pending && mayBePending(method);
        site.handlerKey = methodKey(method, prefix);
        site.key = side == Side::Static && method.role != MethodRole::ClassInitializer
                       ? methodKey(method, "static_" + prefix)
                       : site.handlerKey;
        site.description = where + "/" + site.key;
        addSiteWithInner(std::move(site));
    }

    void addSiteWithInner(MethodSite site) {
        int anonymous = 0;
        std::vector<MethodSite> inner;
        for (const MethodModel* function : site.method->innerFunctions) {
            MethodSite child;
            child.method = function;
            child.side = Side::Inner;
            child.owner = site.owner;
            child.key = innerFunctionKey(site.key, *function, anonymous);
            child.handlerKey = child.key;
            child.description =
                site.description + "/" + (function->abcName.empty() ? "(anonymous)" : function->abcName);
            inner.push_back(std::move(child));
        }
        for (MethodSite& child : inner) {
            child.scriptName = site.scriptName + "/" +
                               (child.method->abcName.empty() ? "<anonymous>" : child.method->abcName);
            child.ownerPending = site.ownerPending;
            child.pending = site.ownerPending;
        }
        sites_.push_back(std::move(site));
        for (MethodSite& child : inner) {
            addSiteWithInner(std::move(child));
        }
    }

    // ---- Signatures ----

    // The receiver's form: instance-side methods get an instance of their
    // class, static ones the class object, script-level ones the global
    // object, inner functions whatever they are called on.
    static NativeForm receiverForm(const MethodSite& site) {
        switch (site.side) {
            case Side::Instance:
                return formOfClass(*site.type);
            case Side::Static:
            case Side::Script:
                return NativeForm::Object;
            case Side::Inner:
                break;
        }
        return NativeForm::Value;
    }

    // Parameter lists: the declared parameters in their native forms, then the
    // rest values and their count when there is a rest parameter. Names never
    // repeat the fixed ones.
    static std::string declaredParameters(const MethodModel& method, std::set<std::string>& used) {
        std::string text;
        for (const ResolvedParameter& parameter : method.signature.parameters) {
            std::string name = cppIdentifier(parameter.name);
            while (!used.insert(name).second) {
                name += '_';
            }
            text += std::string(text.empty() ? "" : ", ") + cppType(formOf(parameter.type)) + " " + name;
        }
        if (method.signature.hasRest) {
            text +=
                std::string(text.empty() ? "" : ", ") + "Nerith::TaggedValue* rest, std::uint32_t restCount";
        }
        if (method.needsArguments) {
            text += std::string(text.empty() ? "" : ", ") +
                    "Nerith::TaggedValue* arguments, std::uint32_t argumentCount";
        }
        return text;
    }

    static std::string compiledSignature(const MethodSite& site) {
        const MethodModel& method = *site.method;
        std::set<std::string> used{"receiver", "rest", "restCount", "arguments", "argumentCount", "env"};
        std::string parameters = declaredParameters(method, used);
        const ResolvedType& result = method.signature.returnType;
        std::string returned =
            result.kind == ResolvedType::Kind::Void ? "Nerith::TaggedValue" : cppType(formOf(result));
        return returned + " " + site.key + "(" + cppType(receiverForm(site)) + " receiver" +
               (parameters.empty() ? "" : ", " + parameters) + ", Nerith::MethodEnv* env)";
    }

    // ---- Native handlers ----

    // The nearest engine instance class of a class or its bases, when it is a
    // class (not a primitive's value type).
    static const std::string* engineInstanceClass(const TypeInfo* type) {
        for (; type != nullptr; type = type->base) {
            if (type->native && !type->native->instanceType.empty()) {
                return primitiveCppType(type->native->instanceType) == nullptr ? &type->native->instanceType
                                                                               : nullptr;
            }
        }
        return nullptr;
    }

    // An instance-side native runs on the receiver when the receiver is an
    // engine object; otherwise on the class object, with the receiver as its
    // first parameter.
    static bool runsOnReceiver(const MethodSite& site) {
        return site.side != Side::Instance ||
               (isObjectForm(receiverForm(site)) && engineInstanceClass(site.type) != nullptr);
    }

    std::string qualified(const std::string& name) const {
        return "::" + manifest_.nativeNamespace + "::" + name;
    }

    // The handler's name: the one [native("...")] gives, else the member of
    // the engine class it runs on named like the method constant.
    std::string handlerName(const MethodSite& site) {
        if (!site.method->nativeHandler.empty()) {
            return site.method->nativeHandler;
        }
        if (site.side == Side::Instance && runsOnReceiver(site)) {
            return *engineInstanceClass(site.type) + "::" + site.handlerKey;
        }
        if (site.type != nullptr && site.type->native) {
            return site.type->native->classType + "::" + site.handlerKey;
        }
        diagnostics_.error(site.method->location,
                           "native method '" + site.description +
                               "' needs its handler named: [native(\"Class::member\")] (no engine class "
                               "of its own to take it from)");
        return {};
    }

    // The handler as a member pointer of its exact type, so that a handler
    // of another signature does not compile and one never defined does not link.
    std::string handlerPointer(const MethodSite& site, const std::string& name) const {
        return "static_cast<" + handlerType(site, name, true) + ">(&" + qualified(name) + ")";
    }

    // The member pointer type of a handler; `named` gives its parameters names.
    std::string handlerType(const MethodSite& site, const std::string& name, bool named) const {
        const MethodModel& method = *site.method;
        std::string handlerClass = name.substr(0, name.rfind("::"));
        std::set<std::string> used{"receiver", "rest", "restCount"};
        std::string parameters = named ? declaredParameters(method, used) : parameterTypes(method);
        if (site.side == Side::Instance && !runsOnReceiver(site)) {
            parameters = std::string(cppType(receiverForm(site))) + (named ? " receiver" : "") +
                         (parameters.empty() ? "" : ", " + parameters);
        }
        const ResolvedType& result = method.signature.returnType;
        std::string returned = result.kind == ResolvedType::Kind::Void ? "void" : cppType(formOf(result));
        return returned + " (" + qualified(handlerClass) + "::*)(" + parameters + ")";
    }

    // ---- Thunks and invokers ----

    // The declared parameters' types, then the rest values and their count.
    static std::string parameterTypes(const MethodModel& method) {
        std::string text;
        for (const ResolvedParameter& parameter : method.signature.parameters) {
            text += std::string(text.empty() ? "" : ", ") + cppType(formOf(parameter.type));
        }
        if (method.signature.hasRest || method.needsArguments) {
            text += std::string(text.empty() ? "" : ", ") + "Nerith::TaggedValue*, std::uint32_t";
        }
        return text;
    }

    // The declared parameters read from the area (the receiver is word 0),
    // then the rest values and their count.
    static std::string areaArguments(const MethodModel& method) {
        std::string text;
        size_t word = 1;
        for (const ResolvedParameter& parameter : method.signature.parameters) {
            text += std::string(text.empty() ? "" : ", ") + "Nerith::nativeArgumentAs<" +
                    cppType(formOf(parameter.type)) + ">(args[" + std::to_string(word++) + "])";
        }
        if (method.signature.hasRest) {
            std::string declared = std::to_string(method.signature.parameters.size());
            text += std::string(text.empty() ? "" : ", ") + "Nerith::nativeRestArguments(args, " + declared +
                    "), Nerith::nativeRestCount(argc, " + declared + ")";
        }
        if (method.needsArguments) {
            text += std::string(text.empty() ? "" : ", ") + "Nerith::nativeRestArguments(args, 0), argc";
        }
        return text;
    }

    // The statements that return a call's native result as the entry's word.
    static std::string returnCall(const ResolvedType& result, const std::string& call,
                                  bool voidReturnsNothing) {
        if (result.kind == ResolvedType::Kind::Void && voidReturnsNothing) {
            return "    " + call + ";\n    return Nerith::kUndefinedValue;\n";
        }
        return "    return Nerith::nativeResultWord(" + call + ");\n";
    }

    // A thunk's body: the handler from the method, the object it runs on,
    // the call.
    std::string thunkBody(const MethodSite& site, const std::string& name) const {
        const MethodModel& method = *site.method;
        std::string handlerClass = qualified(name.substr(0, name.rfind("::")));
        std::string self;
        std::string arguments = areaArguments(method);
        if (site.side == Side::Script) {
            self = "static_cast<" + handlerClass + "*>(Nerith::nativeToplevelObject(env))";
        } else if (site.side == Side::Instance && !runsOnReceiver(site)) {
            self = "static_cast<" + handlerClass + "*>(Nerith::nativeDeclaringClassObject(env))";
            arguments = "Nerith::nativeArgumentAs<" + std::string(cppType(receiverForm(site))) +
                        ">(args[0])" + (arguments.empty() ? "" : ", " + arguments);
        } else {
            self = "Nerith::nativeArgumentAs<" + handlerClass + "*>(args[0])";
        }
        return "    const auto handler = Nerith::nativeHandlerAs<" + handlerType(site, name, false) +
               ">(Nerith::nativeHandlerOfMethod(env));\n" +
               returnCall(method.signature.returnType, "(" + self + "->*handler)(" + arguments + ")", true);
    }

    // An invoker's body: the compiled function at its exact type, called
    // with the area's words and the environment.
    static std::string invokerBody(const MethodSite& site) {
        const MethodModel& method = *site.method;
        const ResolvedType& result = method.signature.returnType;
        std::string returned =
            result.kind == ResolvedType::Kind::Void ? "Nerith::TaggedValue" : cppType(formOf(result));
        std::string receiver = cppType(receiverForm(site));
        std::string parameters = parameterTypes(method);
        std::string arguments = areaArguments(method);
        std::string type = returned + " (*)(" + receiver + ", " +
                           (parameters.empty() ? "" : parameters + ", ") + "Nerith::MethodEnv*)";
        return "    const auto function = Nerith::compiledFunctionOfMethod<" + type + ">(env);\n" +
               returnCall(result,
                          "function(Nerith::nativeArgumentAs<" + receiver + ">(args[0]), " +
                              (arguments.empty() ? "" : arguments + ", ") + "env)",
                          false);
    }

    // ---- The header ----

    std::string header() const {
        std::string out = generatedBy();
        out += "#pragma once\n\n#include <cstdint>\n\n#include \"vm/abc/AotAbcDescriptor.h\"\n";
        if (manifest_.isLibrary) {
            out += "#include \"vm/abc/NativeBinding.h\"\n";
        }
        out += "#include \"vm/values/TaggedValue.h\"\n\n";
        out +=
            "namespace Nerith {\nclass MethodEnv;\nclass Namespace;\nclass ScriptInstance;\nclass String;\n"
            "}  // namespace Nerith\n\n";
        out += "namespace " + manifest_.cppNamespace + " {\n\n";
        out += "// The block's descriptor; the parser fills its writable tables.\n";
        out += "extern Nerith::AotAbcDescriptor aotAbcDescriptor;\n";
        if (manifest_.isLibrary) {
            out +=
                "\n// The native methods by method index, ending with method index -1; filled\n"
                "// before main, as member pointers are no constants.\n";
            out += "extern Nerith::NativeMethodEntry nativeMethodTable[];\n";
            out += "// The native classes by class id, ending with class id -1.\n";
            out += "extern const Nerith::NativeClassEntry nativeClassTable[];\n";
        }
        out +=
            "\n// The compiled functions, one per method with a body, named like the method\n"
            "// constants. The block's compiled code defines them; one left undefined is a\n"
            "// link error.\nnamespace Compiled {\n";
        std::string owner;
        for (const MethodSite& site : sites_) {
            if (!site.method->hasBody()) {
                continue;
            }
            if (site.owner != owner) {
                if (!owner.empty()) {
                    out += "}  // namespace " + owner + "\n";
                }
                owner = site.owner;
                out += "namespace " + owner + " {\n";
            }
            out += "// " + std::to_string(site.method->index) + ": " + site.description + "\n";
            out += compiledSignature(site) + ";\n";
        }
        if (!owner.empty()) {
            out += "}  // namespace " + owner + "\n";
        }
        out += "}  // namespace Compiled\n\n}  // namespace " + manifest_.cppNamespace + "\n";
        return out;
    }

    // ---- The source ----

    std::string source(const std::string& headerName) {
        std::string out = generatedBy();
        out += "#include \"" + headerName + "\"\n\n#include \"vm/exec/NativeInvocation.h\"\n";
        if (hasPendingBodies()) {
            out += "#include \"vm/exec/CompiledBodyPending.h\"\n";
        }
        if (manifest_.isLibrary) {
            out += "\n";
            for (const std::string& include : manifest_.nativeIncludes) {
                out += "#include \"" + include + "\"\n";
            }
        }
        out += "\nnamespace " + manifest_.cppNamespace + " {\n\nnamespace {\n\n";
        writeAbcBytes(out);
        writeCompiledTable(out);
        size_t methods = model_.methods.size();
        size_t scripts = model_.scripts.size();
        out += "\nNerith::Traits* scriptTraits[" + std::to_string(std::max<size_t>(scripts, 1)) + "] = {};\n";
        out +=
            "Nerith::Traits* activationTraits[" + std::to_string(std::max<size_t>(methods, 1)) + "] = {};\n";
        out += "constexpr auto kActivationInitializers = Nerith::noActivationInitializers<" +
               std::to_string(std::max<size_t>(methods, 1)) + ">();\n";
        out += "Nerith::PoolEnv* firstPoolEnv = nullptr;\n\n}  // namespace\n\n";
        writeDescriptor(out);
        writeCompiledInvokers(out);
        writePendingBodies(out);
        if (manifest_.isLibrary) {
            writeNativeMethods(out);
            writeNativeClasses(out);
        }
        out += "\n}  // namespace " + manifest_.cppNamespace + "\n";
        return out;
    }

    void writeAbcBytes(std::string& out) const {
        out += "// The block's byte code.\nconst std::uint8_t kAbcBytes[" + std::to_string(abc_.size()) +
               "] = {";
        for (size_t i = 0; i < abc_.size(); ++i) {
            out += (i % 16 == 0 ? "\n    " : " ") + hex(abc_[i]) + ",";
        }
        out += "\n};\n\n";
    }

    void writeCompiledTable(std::string& out) const {
        std::vector<const MethodSite*> byIndex(model_.methods.size());
        for (const MethodSite& site : sites_) {
            byIndex.at(site.method->index) = &site;
        }
        out += "// By method index; null for a native method or one without body.\n";
        out += "const Nerith::AotCompiledFunction kCompiledFunctions[" +
               std::to_string(std::max<size_t>(byIndex.size(), 1)) + "] = {\n";
        for (size_t index = 0; index < byIndex.size(); ++index) {
            const MethodSite& site = *byIndex[index];
            std::string comment = "  // " + std::to_string(index) + ": " + site.description;
            if (site.method->hasBody()) {
                out += "    reinterpret_cast<Nerith::AotCompiledFunction>(&Compiled::" + site.owner +
                       "::" + site.key + ")," + comment + (site.pending ? " (pending)\n" : "\n");
            } else {
                out += "    nullptr," + comment + (site.method->isNative ? " (native)\n" : " (no body)\n");
            }
        }
        out += "};\n";
    }

    void writeDescriptor(std::string& out) const {
        std::string identifier;
        for (size_t i = 0; i < manifest_.identifier.size(); ++i) {
            identifier += (i == 0 ? "" : ", ") + std::to_string(manifest_.identifier[i]);
        }
        std::string methods = std::to_string(model_.methods.size());
        out += "Nerith::AotAbcDescriptor aotAbcDescriptor = {\n";
        out += "    .identifier = {" + identifier + "},\n";
        out +=
            "    .abcBytes = kAbcBytes,\n    .abcLength = sizeof(kAbcBytes),\n    .debugTable = nullptr,\n";
        out +=
            "    .compiledFunctions = kCompiledFunctions,\n    .compiledFunctionCount = " + methods + ",\n";
        out += "    .scriptTraits = scriptTraits,\n    .reserved11 = 0,\n    .reserved12 = 0,\n";
        out += "    .activationTraits = activationTraits,\n";
        out += "    .activationInitializers = kActivationInitializers.data(),\n";
        out += "    .methodCount = " + methods + ",\n";
        out += "    .reserved16 = 0,\n    .reserved17 = 0,\n    .reserved18 = 0,\n    .reserved19 = 0,\n";
        out += "    .firstPoolEnv = &firstPoolEnv,\n    .pool = nullptr,\n";
        out += "    .reserved22 = 0,\n    .reserved23 = 0,\n};\n";
    }

    void writeCompiledInvokers(std::string& out) const {
        std::vector<const MethodSite*> byIndex(model_.methods.size());
        for (const MethodSite& site : sites_) {
            byIndex.at(site.method->index) = &site;
        }
        SharedFunctions invokers("compiledInvoker");
        std::string table;
        for (size_t index = 0; index < byIndex.size(); ++index) {
            const MethodSite& site = *byIndex[index];
            table += site.method->hasBody() ? "    &" + invokers.name(invokerBody(site)) + ",\n"
                                            : "    nullptr,\n";
        }
        std::string count = std::to_string(std::max<size_t>(byIndex.size(), 1));
        out +=
            "\nnamespace {\n\n// The invokers: each reads the native argument area in its compiled\n"
            "// function's parameter order and calls it (one per signature).\n";
        out += invokers.definitions();
        out += "// By method index, as the compiled functions.\nconst Nerith::TypedEntry kCompiledInvokers[" +
               count + "] = {\n" + (table.empty() ? "    nullptr,\n" : table) + "};\n";
        out += "Nerith::CompiledInvokerTable compiledInvokerTable = {&aotAbcDescriptor, kCompiledInvokers, " +
               std::to_string(byIndex.size()) + ", nullptr};\n";
        out +=
            "const Nerith::CompiledInvokerRegistration registration(compiledInvokerTable);\n\n}  // "
            "namespace\n";
    }

    bool hasPendingBodies() const {
        return std::any_of(sites_.begin(), sites_.end(),
                           [](const MethodSite& site) { return site.pending && site.method->hasBody(); });
    }

    // The bodies of the pending classes and scripts: each raises Error 1001
    // ("The method %1 is not implemented.") naming the method as a script
    // error would. Defining one by hand as well is a duplicate definition.
    void writePendingBodies(std::string& out) const {
        if (!hasPendingBodies()) {
            return;
        }
        out +=
            "\n// The compiled functions of the classes and scripts whose bodies are not\n"
            "// written yet (`pending-bodies`); their initializers are written by hand.\n";
        for (const MethodSite& site : sites_) {
            if (!site.pending || !site.method->hasBody()) {
                continue;
            }
            const MethodModel& method = *site.method;
            const ResolvedType& result = method.signature.returnType;
            std::string returned =
                result.kind == ResolvedType::Kind::Void ? "Nerith::TaggedValue" : cppType(formOf(result));
            std::string parameters = parameterTypes(method);
            out += returned + " Compiled::" + site.owner + "::" + site.key + "(" +
                   cppType(receiverForm(site)) + ", " + (parameters.empty() ? "" : parameters + ", ") +
                   "Nerith::MethodEnv* env) {\n" + "    compiledBodyPending(env, " +
                   cppStringLiteral(site.scriptName) + ");\n}\n";
        }
    }

    static std::string cppStringLiteral(const std::string& text) {
        std::string out = "\"";
        for (char c : text) {
            if (c == '"' || c == '\\') {
                out += '\\';
            }
            out += c;
        }
        return out + "\"";
    }

    void writeNativeMethods(std::string& out) {
        std::vector<const MethodSite*> natives;
        for (const MethodSite& site : sites_) {
            if (site.method->isNative) {
                natives.push_back(&site);
            }
        }
        std::sort(natives.begin(), natives.end(), [](const MethodSite* a, const MethodSite* b) {
            return a->method->index < b->method->index;
        });
        std::string table;
        SharedFunctions thunks("nativeThunk");
        for (const MethodSite* native : natives) {
            const MethodSite& site = *native;
            std::string name = handlerName(site);
            if (name.empty()) {
                continue;
            }
            std::string thunk = thunks.name(thunkBody(site, name));
            table += "    // " + std::to_string(site.method->index) + ": " + site.description + "\n";
            table += "    {Nerith::nativeHandlerOf(" + handlerPointer(site, name) + "), &" + thunk + ", " +
                     std::to_string(site.method->index) + "},\n";
        }
        out +=
            "\nnamespace {\n\n// The thunks: each reads the native argument area in its handler's parameter\n"
            "// order and calls the handler (one per handler signature).\n";
        out += thunks.definitions() + "}  // namespace\n";
        out += "\nNerith::NativeMethodEntry nativeMethodTable[] = {\n" + table;
        out += "    {{}, nullptr, -1},\n};\n";
    }

    void writeNativeClasses(std::string& out) const {
        out += "\nconst Nerith::NativeClassEntry nativeClassTable[] = {\n";
        for (const TypeInfo* type : model_.classes) {
            if (!type->native) {
                continue;
            }
            const NativeClassInfo& native = *type->native;
            std::string classType = qualified(native.classType);
            std::string instanceSize = "0";
            std::string instanceSlots = "0";
            if (const char* primitive = primitiveCppType(native.instanceType)) {
                instanceSize = std::string("sizeof(") + primitive + ")";
            } else if (!native.instanceType.empty()) {
                instanceSize = "sizeof(" + qualified(native.instanceType) + ")";
                if (!type->instanceTraits.slots.empty()) {
                    instanceSlots = qualified(native.instanceType) + "::kScriptSlotOffset";
                }
            }
            std::string classSlots =
                type->classTraits.slots.empty() ? "0" : classType + "::kScriptSlotOffset";
            out += "    // " + type->dottedName + "\n";
            out += "    {&" + classType + "::createClassClosure, " + std::to_string(type->classIndex) +
                   ", sizeof(" + classType + "), " + classSlots + ", " + instanceSize + ", " + instanceSlots +
                   ", " + flag(native.construct == "override") + ", " + flag(native.sameBlockSubclasses) +
                   ", " + flag(native.plainSubclasses) + "},\n";
        }
        out += "    {nullptr, -1, 0, 0, 0, 0, 0, 0, 0},\n};\n";
    }

    static std::string flag(bool value) { return value ? "1" : "0"; }

    std::string generatedBy() const {
        return "// Generated by abcgen from " + std::filesystem::path(manifest_.path).filename().string() +
               "; do not edit.\n";
    }

    const BlockModel& model_;
    const Manifest& manifest_;
    const std::vector<uint8_t>& abc_;
    Diagnostics& diagnostics_;
    std::vector<MethodSite> sites_;
};

}  // namespace

GlueFiles writeGlue(const BlockModel& model, const std::vector<uint8_t>& abc, const std::string& headerName,
                    Diagnostics& diagnostics) {
    return GlueWriter(model, abc, diagnostics).run(headerName);
}

}  // namespace AbcGen
