#include "net/script/CommandRecord.h"

#include "memory/GCBase.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"

namespace PlayerScript {

namespace {

Nerith::ArrayObject* arrayOf(const TXgc::RCMember<Nerith::ScriptInstance>& member) {
    return member.value() != nullptr ? member.value()->asArrayObject() : nullptr;
}

Nerith::ArrayObject* madeArray(Nerith::Toplevel* toplevel, TXgc::RCMember<Nerith::ScriptInstance>& member) {
    if (member.value() == nullptr)
        member = Nerith::ArrayClass::ofToplevel(toplevel)->newArray(0);
    return member.value()->asArrayObject();
}

}  // namespace

Nerith::TaggedValue CommandRecord::issue(Nerith::Toplevel* toplevel, uint32_t code,
                                         const Nerith::TaggedValue* args, uint32_t argc) {
    Nerith::ArrayObject* arguments = Nerith::ArrayClass::ofToplevel(toplevel)->newArrayFromValues(args, argc);
    const Nerith::TaggedValue kept = arguments->toValue();
    madeArray(toplevel, m_arguments)->push(&kept, 1);
    m_codes.push_back(code);
    Nerith::ArrayObject* answers = arrayOf(m_answers);
    return answers != nullptr ? answers->getIndexedProperty(code) : Nerith::kUndefinedValue;
}

Nerith::TaggedValue CommandRecord::issueArray(Nerith::Toplevel* toplevel, uint32_t code,
                                              Nerith::ArrayObject* args) {
    std::vector<Nerith::TaggedValue> values;
    const uint32_t length = args != nullptr ? args->getLength() : 0;
    for (uint32_t i = 0; i < length; i++)
        values.push_back(args->getIndexedProperty(i));
    return issue(toplevel, code, values.data(), length);
}

Nerith::ArrayObject* CommandRecord::argumentsAt(size_t index) const {
    return Nerith::scriptObjectOf(arrayOf(m_arguments)->getIndexedProperty(uint32_t(index)))->asArrayObject();
}

void CommandRecord::setAnswer(Nerith::Toplevel* toplevel, uint32_t code, Nerith::TaggedValue answer) {
    madeArray(toplevel, m_answers)->setIndexedProperty(code, answer);
}

void CommandRecord::trace(TXgc::GCBase* gc) const {
    gc->markReachable(m_arguments.value());
    gc->markReachable(m_answers.value());
}

}  // namespace PlayerScript
