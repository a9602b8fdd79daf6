// The semantic pass: turns the parsed declarations of a block and of the blocks
// it references into the BlockModel. Its steps, in order:
//   collect     every package-level definition and type (BlockCollect.cpp)
//   headers     bases and interfaces, class order (BlockHeaders.cpp)
//   members     fields, signatures, bodies and namespaces (BlockMembers.cpp)
//   checks      duplicates, accessors, overrides, interfaces (BlockChecks.cpp)
//   numbering   method indices in manifest order (BlockNumbering.cpp)
//   layout      slot indices and offsets (BlockLayout.cpp)
// Every error goes to the Diagnostics with its file and line; later steps run
// only when the earlier ones found nothing wrong.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/abcgen/DefinitionTable.h"
#include "tools/abcgen/Diagnostics.h"
#include "tools/abcgen/Model.h"
#include "tools/abcgen/SourceLoader.h"

namespace AbcGen {

class BlockAnalyzer {
public:
    BlockAnalyzer(const DeclarationSet& declarations, BlockModel& model, Diagnostics& diagnostics);

    void run();

private:
    struct FileContext {
        const Manifest* manifest = nullptr;
        bool inBlock = false;
        ScriptInfo* script = nullptr;
    };

    // Collect.
    void collectBlock(const LoadedBlock& block, bool inBlock);
    void collectFile(const SourceFile& file, const Manifest& manifest, bool inBlock);
    void collectDefinition(const Definition& definition, const PackageDecl& package, const SourceFile& file,
                           std::set<std::string>& accessorNames);
    void collectClass(const ClassDecl& decl, const PackageDecl& package, const SourceFile& file);

    // Headers and class order.
    void resolveHeaders();
    void resolveHeader(TypeInfo& type);
    void checkInheritanceCycles();
    void orderClasses();
    void checkClassOrder();

    // Members.
    void resolveMembers();
    void resolveTypeMembers(TypeInfo& type);
    void resolveField(TypeInfo& type, const FieldDecl& field);
    void resolveFunction(TypeInfo& type, const FunctionDecl& function);
    void resolveConstructor(TypeInfo& type, const FunctionDecl* function);
    void resolveScript(ScriptInfo& script);
    void resolveScriptDefinition(ScriptInfo& script, const PackageDecl& package,
                                 const Definition& definition);
    MethodModel& newMethod(MethodRole role, const FunctionDecl* decl, const SourceLocation& location);
    void resolveSignature(MethodModel& method, const FunctionDecl& decl, const LookupScope& scope);
    void checkAccessorSignature(const MethodModel& method, const FunctionDecl& decl);
    void resolveBody(MethodModel& method, const FunctionBody* body, const LookupScope& scope);
    void resolveNativeMethod(MethodModel& method, const FunctionDecl& decl, const LookupScope& scope);
    // What a class member and a package function share: the member takes
    // the function's metadata and place, the method its signature, native
    // binding and body.
    void resolveFunctionParts(MemberInfo& member, MethodModel& method, const FunctionDecl& function,
                              const LookupScope& scope);
    SlotInfo resolveSlot(const FieldDecl& field, const NamespaceId& ns, const LookupScope& scope);
    std::optional<ResolvedType> resolveType(const TypeExpr& expr, const LookupScope& scope, bool allowVoid);
    std::optional<ResolvedType> resolveOptionalType(const std::optional<TypeExpr>& expr,
                                                    const LookupScope& scope, bool allowVoid);
    NamespaceId memberNamespace(const TypeInfo& type, const Attributes& attributes, const LookupScope& scope);
    NamespaceId packageNamespace(const ScriptInfo& script, const PackageDecl& package,
                                 const Attributes& attributes, const LookupScope& scope);
    std::optional<NamespaceId> customNamespace(const Attributes& attributes, const LookupScope& scope);
    std::vector<uint16_t> apiLevelsFor(const std::vector<Metadata>& metadata, const NamespaceId& ns,
                                       const SourceFile& file, const SourceLocation& location);
    const TypeInfo* topLevelType(const char* name, const SourceLocation& location);
    LookupScope scopeOf(const TypeInfo& type) const { return LookupScope{type.file, type.package}; }
    const FileContext& contextOf(const SourceFile& file) const { return files_.at(&file); }

    // Checks.
    void runChecks();
    void checkTraitList(const TraitList& traits, const std::string& owner);
    void checkOverrides(const TypeInfo& type);
    void checkOverride(const TypeInfo& type, const MemberInfo& member);
    void checkInterfaces(const TypeInfo& type);
    bool sameSignature(const Signature& a, const Signature& b) const;

    // Numbering.
    void numberMethods();
    void numberMethod(MethodModel* method);

    // Layout.
    void layoutBlock();
    const SlotArea& instanceArea(const TypeInfo& type);
    void layoutTraits(TraitList& traits, SlotArea area);

    const DeclarationSet& declarations_;
    BlockModel& model_;
    Diagnostics& diagnostics_;
    DefinitionTable definitions_;
    std::map<const SourceFile*, FileContext> files_;
    std::vector<const SourceFile*> fileOrder_;  // the referenced blocks' files, then the block's
    std::map<const ClassDecl*, TypeInfo*> typeOf_;
    std::map<const FunctionDecl*, MethodModel*> methodOf_;
    std::set<const TypeInfo*> instanceLaidOut_;
};

}  // namespace AbcGen
