#include "tools/abcasm/BlockAssembler.h"

namespace AbcAsm {

uint32_t BlockAssembler::publicName(const std::string& name) {
    AbcGen::ConstantPool& pool = m_file.pool;
    // The namespace enters the pool first, in one order for every compiler
    // (a call's arguments are evaluated in no fixed order): the fuzz
    // corpora's bodies name pool entries by index.
    uint32_t ns = pool.namespaceIndex(kPackageNamespace, "");
    return pool.qnameIndex(ns, pool.stringIndex(name));
}

uint32_t BlockAssembler::method(AbcGen::AbcMethod signature) {
    m_file.methods.push_back(std::move(signature));
    return uint32_t(m_file.methods.size() - 1);
}

void BlockAssembler::body(uint32_t method, const BodyAssembler& code, const BodyLimits& limits) {
    m_file.bodies.push_back(code.finish(method, limits));
}

uint32_t BlockAssembler::function(const std::string& name, AbcGen::AbcMethod signature,
                                  const BodyAssembler& code, const BodyLimits& limits) {
    if (signature.name == 0)
        signature.name = m_file.pool.stringIndex(name);
    const uint32_t index = method(std::move(signature));
    body(index, code, limits);
    AbcGen::AbcTrait trait;
    trait.name = publicName(name);
    trait.kind = AbcGen::TraitKind::Method;
    trait.methodIndex = index;
    m_scriptTraits.push_back(trait);
    return index;
}

void BlockAssembler::scriptInitializer(const BodyAssembler& code, const BodyLimits& limits) {
    m_scriptInit = method(AbcGen::AbcMethod{});
    body(uint32_t(m_scriptInit), code, limits);
}

std::vector<uint8_t> BlockAssembler::bytes() {
    AbcGen::AbcFile file = m_file;
    uint32_t init = uint32_t(m_scriptInit);
    if (m_scriptInit < 0) {
        file.methods.push_back(AbcGen::AbcMethod{});
        init = uint32_t(file.methods.size() - 1);
        BodyAssembler code;
        code.op(Opcode::getlocal0).op(Opcode::pushscope).op(Opcode::returnvoid);
        file.bodies.push_back(code.finish(init, BodyLimits{.maxStack = 1, .localCount = 1, .maxScopeDepth = 1}));
    }
    file.scripts.push_back(AbcGen::AbcScript{init, m_scriptTraits});
    return AbcGen::serializeAbc(file);
}

}  // namespace AbcAsm
