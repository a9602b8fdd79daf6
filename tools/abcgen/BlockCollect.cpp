#include <filesystem>

#include "tools/abcgen/BlockAnalyzer.h"
#include "tools/abcgen/MetadataDirectives.h"

namespace AbcGen {

namespace {

// The URI of a class's own namespaces (private, protected, interface): the
// package and the class name joined by ':'.
std::string classNamespaceUri(const std::string& package, const std::string& name) {
    return package.empty() ? name : package + ":" + name;
}

Access visibilityOf(const Attributes& attributes) {
    if (attributes.access == Access::Public || attributes.access == Access::Private) {
        return attributes.access;
    }
    return Access::Internal;
}

}  // namespace

BlockAnalyzer::BlockAnalyzer(const DeclarationSet& declarations, BlockModel& model, Diagnostics& diagnostics)
    : declarations_(declarations), model_(model), diagnostics_(diagnostics) {
    model_.manifest = &declarations_.block.manifest;
}

void BlockAnalyzer::run() {
    // Referenced blocks first, so that a clash between the block and a
    // referenced block is reported at the block's own declaration.
    for (const LoadedBlock& reference : declarations_.references) {
        collectBlock(reference, false);
    }
    collectBlock(declarations_.block, true);
    for (const SourceFile* file : fileOrder_) {
        for (const PackageDecl& package : file->packages) {
            definitions_.checkImports(package, *file, diagnostics_);
        }
    }
    if (diagnostics_.hasErrors()) {
        return;
    }
    resolveHeaders();
    if (diagnostics_.hasErrors()) {
        return;
    }
    orderClasses();
    resolveMembers();
    if (diagnostics_.hasErrors()) {
        return;
    }
    runChecks();
    if (diagnostics_.hasErrors()) {
        return;
    }
    numberMethods();
    layoutBlock();
}

void BlockAnalyzer::collectBlock(const LoadedBlock& block, bool inBlock) {
    for (const SourceFile& file : block.files) {
        collectFile(file, block.manifest, inBlock);
    }
}

void BlockAnalyzer::collectFile(const SourceFile& file, const Manifest& manifest, bool inBlock) {
    ScriptInfo& script = model_.scriptStorage.emplace_back();
    script.file = &file;
    script.privateNs =
        NamespaceId{NamespaceKind::Private, std::filesystem::path(file.path).stem().string(), &file};
    if (inBlock) {
        script.index = static_cast<uint32_t>(model_.scripts.size());
        model_.scripts.push_back(&script);
    }
    files_[&file] = FileContext{&manifest, inBlock, &script};
    fileOrder_.push_back(&file);

    std::set<std::string> accessorNames;
    for (const PackageDecl& package : file.packages) {
        for (const Definition& definition : package.definitions) {
            collectDefinition(definition, package, file, accessorNames);
        }
    }
}

void BlockAnalyzer::collectDefinition(const Definition& definition, const PackageDecl& package,
                                      const SourceFile& file, std::set<std::string>& accessorNames) {
    PackageDefinition entry;
    entry.package = package.name;
    entry.file = &file;
    if (const auto* decl = std::get_if<ClassDecl>(&definition)) {
        collectClass(*decl, package, file);
        return;
    }
    if (const auto* decl = std::get_if<NamespaceDecl>(&definition)) {
        entry.kind = PackageDefinition::Kind::Namespace;
        entry.name = decl->name;
        entry.visibility = visibilityOf(decl->attributes);
        entry.namespaceDecl = decl;
        entry.location = decl->location;
    } else if (const auto* decl = std::get_if<FunctionDecl>(&definition)) {
        // A getter and a setter of one name are one definition.
        if (decl->accessor != AccessorKind::None &&
            !accessorNames.insert(package.name + "." + decl->name).second) {
            return;
        }
        entry.kind = PackageDefinition::Kind::Function;
        entry.name = decl->name;
        entry.visibility = visibilityOf(decl->attributes);
        entry.location = decl->location;
    } else {
        const auto& field = std::get<FieldDecl>(definition);
        entry.kind = PackageDefinition::Kind::Variable;
        entry.name = field.name;
        entry.visibility = visibilityOf(field.attributes);
        entry.location = field.location;
    }
    definitions_.add(std::move(entry), diagnostics_);
}

void BlockAnalyzer::collectClass(const ClassDecl& decl, const PackageDecl& package, const SourceFile& file) {
    const FileContext& context = contextOf(file);
    TypeInfo& type = model_.types.emplace_back();
    type.decl = &decl;
    type.file = &file;
    type.package = &package;
    type.inBlock = context.inBlock;
    type.isInterface = decl.isInterface;
    type.isFinal = decl.attributes.isFinal;
    type.isDynamic = decl.attributes.isDynamic;
    type.dottedName = package.name.empty() ? decl.name : package.name + "." + decl.name;
    typeOf_[&decl] = &type;

    const Attributes& attributes = decl.attributes;
    const char* what = decl.isInterface ? "an interface" : "a class";
    switch (attributes.access) {
        case Access::Public:
            type.name.ns = NamespaceId{NamespaceKind::Package, package.name, nullptr};
            break;
        case Access::Private:
            type.name.ns = context.script->privateNs;
            break;
        case Access::Default:
        case Access::Internal:
            type.name.ns = NamespaceId{NamespaceKind::PackageInternal, package.name, nullptr};
            break;
        case Access::Protected:
        case Access::Custom:
            diagnostics_.error(attributes.location, std::string(what) + " is public, internal or private");
            break;
    }
    type.name.name = decl.name;
    if (attributes.isStatic || attributes.isOverride || attributes.isNative) {
        diagnostics_.error(
            attributes.location,
            std::string(what) + " cannot be static, override or native (use [native(...)] metadata)");
    }
    if (decl.isInterface && (attributes.isFinal || attributes.isDynamic)) {
        diagnostics_.error(attributes.location, "an interface cannot be final or dynamic");
    }

    std::string uri = classNamespaceUri(package.name, decl.name);
    type.privateNs = NamespaceId{NamespaceKind::Private, uri, &type};
    type.protectedNs = NamespaceId{NamespaceKind::Protected, uri, nullptr};
    type.staticProtectedNs = NamespaceId{NamespaceKind::StaticProtected, uri, nullptr};
    type.interfaceNs = NamespaceId{NamespaceKind::Namespace, uri, nullptr};

    type.native = readNativeClass(decl.metadata, diagnostics_);
    if (type.native && !context.manifest->isLibrary) {
        diagnostics_.error(decl.location, "native classes are only allowed in library blocks");
    }
    if (type.native && decl.isInterface) {
        diagnostics_.error(decl.location, "an interface cannot be native");
    }
    type.apiLevels = apiLevelsFor(decl.metadata, type.name.ns, file, decl.location);

    PackageDefinition entry;
    entry.kind = PackageDefinition::Kind::Type;
    entry.package = package.name;
    entry.name = decl.name;
    entry.visibility = visibilityOf(attributes);
    entry.file = &file;
    entry.type = &type;
    entry.location = decl.location;
    definitions_.add(std::move(entry), diagnostics_);
}

std::vector<uint16_t> BlockAnalyzer::apiLevelsFor(const std::vector<Metadata>& metadata,
                                                  const NamespaceId& ns, const SourceFile& file,
                                                  const SourceLocation& location) {
    const Manifest& manifest = *contextOf(file).manifest;
    std::vector<uint16_t> levels = readApiLevels(metadata, diagnostics_);
    bool isPublic = ns.kind == NamespaceKind::Package;
    if (!levels.empty() && !manifest.isLibrary) {
        diagnostics_.error(location, "API versions are only for library blocks");
        return {};
    }
    if (!levels.empty() && !isPublic) {
        diagnostics_.error(location, "API versions apply only to public names");
        return {};
    }
    if (levels.empty() && isPublic && manifest.defaultApi) {
        levels.push_back(*manifest.defaultApi);
    }
    return levels;
}

}  // namespace AbcGen
