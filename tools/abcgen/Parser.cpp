#include "tools/abcgen/Parser.h"

#include <array>
#include <string_view>

#include "tools/abcgen/Lexer.h"
#include "tools/abcgen/ParseTerms.h"
#include "tools/abcgen/TokenCursor.h"

namespace AbcGen {

namespace {

// Words that begin a definition; they end the attribute list.
constexpr std::array<std::string_view, 6> kDefinitionWords = {"class", "interface", "function",
                                                              "var",   "const",     "namespace"};

bool isDefinitionWord(const Token& token) {
    if (token.kind != TokenKind::Identifier) {
        return false;
    }
    for (std::string_view word : kDefinitionWords) {
        if (token.text == word) {
            return true;
        }
    }
    return false;
}

class Parser {
public:
    Parser(std::string_view text, const std::string& fileName) : cursor_(tokenize(text, fileName)) {
        file_.path = fileName;
    }

    SourceFile run() {
        while (!cursor_.atEnd()) {
            if (cursor_.peek().isIdentifier("package")) {
                parsePackage();
            } else if (cursor_.peek().isIdentifier("initializer")) {
                const Token& keyword = cursor_.take();
                if (file_.scriptInitializer) {
                    cursor_.failAt(keyword, "a file declares at most one script initializer");
                }
                file_.scriptInitializerLocation = keyword.location;
                file_.scriptInitializer = parseBody();
            } else {
                cursor_.failExpected("'package' or 'initializer'");
            }
        }
        return std::move(file_);
    }

private:
    void parsePackage() {
        PackageDecl package;
        package.location = cursor_.take().location;
        if (cursor_.peek().kind == TokenKind::Identifier) {
            package.name = parseDottedName(cursor_, "a package name");
        }
        cursor_.expectPunctuator("{");
        while (!cursor_.takePunctuator("}")) {
            if (cursor_.atEnd()) {
                cursor_.failExpected("'}' closing the package");
            }
            if (cursor_.peek().isIdentifier("import")) {
                package.imports.push_back(parseImport());
                continue;
            }
            package.definitions.push_back(parseDefinition());
        }
        file_.packages.push_back(std::move(package));
    }

    ImportDecl parseImport() {
        ImportDecl import;
        import.location = cursor_.take().location;
        std::string path = cursor_.expectName("an imported name").text;
        for (;;) {
            if (!cursor_.takePunctuator(".")) {
                break;
            }
            if (cursor_.takePunctuator("*")) {
                import.packageName = path;
                cursor_.expectPunctuator(";");
                return import;
            }
            path += '.';
            path += cursor_.expectName("a name").text;
        }
        size_t dot = path.rfind('.');
        if (dot == std::string::npos) {
            import.name = path;
        } else {
            import.packageName = path.substr(0, dot);
            import.name = path.substr(dot + 1);
        }
        cursor_.expectPunctuator(";");
        return import;
    }

    Definition parseDefinition() {
        std::vector<Metadata> metadata = parseMetadataList(cursor_);
        Attributes attributes = parseAttributes();
        const Token& keyword = cursor_.peek();
        if (keyword.isIdentifier("class") || keyword.isIdentifier("interface")) {
            return parseClass(std::move(metadata), attributes);
        }
        if (keyword.isIdentifier("function")) {
            return parseFunction(std::move(metadata), attributes);
        }
        if (keyword.isIdentifier("var") || keyword.isIdentifier("const")) {
            return parseField(std::move(metadata), attributes);
        }
        if (keyword.isIdentifier("namespace")) {
            return parseNamespace(std::move(metadata), attributes);
        }
        cursor_.failExpected("a definition (class, interface, function, var, const or namespace)");
    }

    // public, internal, private, protected, a custom namespace name, static,
    // final, override, native, dynamic, in any order.
    Attributes parseAttributes() {
        Attributes attributes;
        attributes.location = cursor_.peek().location;
        while (cursor_.peek().kind == TokenKind::Identifier && !isDefinitionWord(cursor_.peek())) {
            if (cursor_.peek().isIdentifier("initializer") && cursor_.peek(1).isPunctuator("{")) {
                break;
            }
            const Token& word = cursor_.take();
            if (applyFlag(word, attributes)) {
                continue;
            }
            Access access = accessOf(word.text);
            if (attributes.access != Access::Default) {
                cursor_.failAt(word, "more than one namespace attribute ('" + word.text + "')");
            }
            attributes.access = access;
            if (access == Access::Custom) {
                attributes.customNamespace = word.text;
            }
        }
        return attributes;
    }

    bool applyFlag(const Token& word, Attributes& attributes) {
        bool* flag = nullptr;
        if (word.text == "static") {
            flag = &attributes.isStatic;
        } else if (word.text == "final") {
            flag = &attributes.isFinal;
        } else if (word.text == "override") {
            flag = &attributes.isOverride;
        } else if (word.text == "native") {
            flag = &attributes.isNative;
        } else if (word.text == "dynamic") {
            flag = &attributes.isDynamic;
        } else {
            return false;
        }
        if (*flag) {
            cursor_.failAt(word, "attribute '" + word.text + "' given twice");
        }
        *flag = true;
        return true;
    }

    static Access accessOf(const std::string& word) {
        if (word == "public") {
            return Access::Public;
        }
        if (word == "internal") {
            return Access::Internal;
        }
        if (word == "private") {
            return Access::Private;
        }
        if (word == "protected") {
            return Access::Protected;
        }
        return Access::Custom;
    }

    ClassDecl parseClass(std::vector<Metadata> metadata, const Attributes& attributes) {
        ClassDecl decl;
        decl.metadata = std::move(metadata);
        decl.attributes = attributes;
        decl.isInterface = cursor_.take().text == "interface";
        const Token& name = cursor_.expectName(decl.isInterface ? "an interface name" : "a class name");
        decl.name = name.text;
        decl.location = name.location;
        if (cursor_.takeIdentifier("extends")) {
            if (decl.isInterface) {
                parseTypeList(decl.interfaces);
            } else {
                decl.base = parseType(cursor_);
            }
        }
        if (!decl.isInterface && cursor_.takeIdentifier("implements")) {
            parseTypeList(decl.interfaces);
        }
        cursor_.expectPunctuator("{");
        while (!cursor_.takePunctuator("}")) {
            if (cursor_.atEnd()) {
                cursor_.failExpected("'}' closing " + decl.name);
            }
            parseMember(decl);
        }
        return decl;
    }

    void parseTypeList(std::vector<TypeExpr>& list) {
        list.push_back(parseType(cursor_));
        while (cursor_.takePunctuator(",")) {
            list.push_back(parseType(cursor_));
        }
    }

    void parseMember(ClassDecl& decl) {
        std::vector<Metadata> metadata = parseMetadataList(cursor_);
        Attributes attributes = parseAttributes();
        const Token& keyword = cursor_.peek();
        if (keyword.isIdentifier("initializer")) {
            parseStaticInitializer(decl, metadata, attributes);
        } else if (keyword.isIdentifier("function")) {
            decl.functions.push_back(parseFunction(std::move(metadata), attributes));
        } else if (keyword.isIdentifier("var") || keyword.isIdentifier("const")) {
            decl.fields.push_back(parseField(std::move(metadata), attributes));
        } else if (keyword.isIdentifier("namespace") || keyword.isIdentifier("class") ||
                   keyword.isIdentifier("interface")) {
            cursor_.failAt(keyword,
                           "'" + keyword.text + "' is declared at package level, not inside a class");
        } else {
            cursor_.failExpected("a member (function, var, const or static initializer)");
        }
    }

    void parseStaticInitializer(ClassDecl& decl, const std::vector<Metadata>& metadata,
                                const Attributes& attributes) {
        const Token& keyword = cursor_.take();
        bool onlyStatic = attributes.isStatic && attributes.access == Access::Default &&
                          !attributes.isFinal && !attributes.isOverride && !attributes.isNative &&
                          !attributes.isDynamic;
        if (!onlyStatic || !metadata.empty()) {
            cursor_.failAt(keyword, "the class initializer is written 'static initializer { ... }'");
        }
        if (decl.staticInitializer) {
            cursor_.failAt(keyword, "a class declares at most one static initializer");
        }
        decl.staticInitializerLocation = keyword.location;
        decl.staticInitializer = parseBody();
    }

    FunctionDecl parseFunction(std::vector<Metadata> metadata, const Attributes& attributes) {
        FunctionDecl decl;
        decl.metadata = std::move(metadata);
        decl.attributes = attributes;
        decl.location = cursor_.take().location;
        const Token& first = cursor_.peek();
        if ((first.isIdentifier("get") || first.isIdentifier("set")) &&
            cursor_.peek(1).kind == TokenKind::Identifier) {
            decl.accessor = first.text == "get" ? AccessorKind::Getter : AccessorKind::Setter;
            cursor_.take();
        }
        const Token& name = cursor_.expectName("a function name");
        decl.name = name.text;
        decl.location = name.location;
        parseSignatureAndBody(decl);
        return decl;
    }

    void parseSignatureAndBody(FunctionDecl& decl) {
        parseParameterList(cursor_, decl);
        if (cursor_.takePunctuator(":")) {
            decl.returnType = parseType(cursor_);
        }
        if (cursor_.takePunctuator(";")) {
            return;
        }
        if (!cursor_.peek().isPunctuator("{")) {
            cursor_.failExpected("';' or a body declaration '{ ... }'");
        }
        decl.body = parseBody();
        cursor_.takePunctuator(";");
    }

    // '{' ( 'activation' '{' var/const* '}' | 'arguments' ';' | inner function )* '}'
    FunctionBody parseBody() {
        FunctionBody body;
        cursor_.expectPunctuator("{");
        while (!cursor_.takePunctuator("}")) {
            const Token& keyword = cursor_.peek();
            if (keyword.isIdentifier("activation")) {
                parseActivation(body);
            } else if (keyword.isIdentifier("arguments")) {
                const Token& word = cursor_.take();
                if (body.usesArguments) {
                    cursor_.failAt(word, "a body declares 'arguments' once");
                }
                body.usesArguments = true;
                body.argumentsLocation = word.location;
                cursor_.expectPunctuator(";");
            } else if (keyword.isIdentifier("function")) {
                body.innerFunctions.push_back(parseInnerFunction());
            } else {
                cursor_.failExpected("'activation { ... }', 'arguments;', an inner function or '}'");
            }
        }
        return body;
    }

    void parseActivation(FunctionBody& body) {
        const Token& keyword = cursor_.take();
        if (body.hasActivation) {
            cursor_.failAt(keyword, "a body declares at most one activation");
        }
        body.hasActivation = true;
        body.activationLocation = keyword.location;
        cursor_.expectPunctuator("{");
        while (!cursor_.takePunctuator("}")) {
            const Token& word = cursor_.peek();
            if (!word.isIdentifier("var") && !word.isIdentifier("const")) {
                cursor_.failExpected("'var', 'const' or '}' in the activation");
            }
            FieldDecl slot;
            slot.isConst = cursor_.take().text == "const";
            slot.location = cursor_.peek().location;
            parseFieldRest(cursor_, slot);
            body.activationSlots.push_back(std::move(slot));
        }
    }

    FunctionDecl parseInnerFunction() {
        FunctionDecl decl;
        decl.location = cursor_.take().location;
        if (cursor_.peek().kind == TokenKind::Identifier) {
            const Token& name = cursor_.take();
            decl.name = name.text;
            decl.location = name.location;
        }
        parseSignatureAndBody(decl);
        return decl;
    }

    FieldDecl parseField(std::vector<Metadata> metadata, const Attributes& attributes) {
        FieldDecl decl;
        decl.metadata = std::move(metadata);
        decl.attributes = attributes;
        decl.isConst = cursor_.take().text == "const";
        decl.location = cursor_.peek().location;
        parseFieldRest(cursor_, decl);
        return decl;
    }

    NamespaceDecl parseNamespace(std::vector<Metadata> metadata, const Attributes& attributes) {
        NamespaceDecl decl;
        decl.metadata = std::move(metadata);
        decl.attributes = attributes;
        cursor_.take();
        const Token& name = cursor_.expectName("a namespace name");
        decl.name = name.text;
        decl.location = name.location;
        if (!cursor_.takePunctuator("=")) {
            cursor_.failExpected("'=' and the namespace URI");
        }
        if (cursor_.peek().kind != TokenKind::String) {
            cursor_.failExpected("the namespace URI as a string");
        }
        decl.uri = cursor_.take().text;
        cursor_.expectPunctuator(";");
        return decl;
    }

    TokenCursor cursor_;
    SourceFile file_;
};

}  // namespace

SourceFile parseDeclarations(std::string_view text, const std::string& fileName) {
    return Parser(text, fileName).run();
}

}  // namespace AbcGen
