// CommandRecord: what a script class of the streaming family (connection,
// stream, group) does with the numbered commands its script code issues
// while the engine that would carry them out is not built. Each command is
// kept, in order, with its arguments as a new Array; the answer is what a
// test set for the command's code, undefined otherwise.
//
// It lives inside a collected script object, which marks it from its own
// traceExact (trace) and keeps it no longer than itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "memory/RCMember.h"
#include "vm/values/TaggedValue.h"

namespace TXgc {
class GCBase;
}

namespace Nerith {
class ArrayObject;
class ScriptInstance;
class Toplevel;
}  // namespace Nerith

namespace PlayerScript {

class CommandRecord {
public:
    // Keeps the command and answers it.
    Nerith::TaggedValue issue(Nerith::Toplevel* toplevel, uint32_t code, const Nerith::TaggedValue* args,
                              uint32_t argc);
    // The same with the elements of `args` (null: none) as the arguments.
    Nerith::TaggedValue issueArray(Nerith::Toplevel* toplevel, uint32_t code, Nerith::ArrayObject* args);

    size_t count() const { return m_codes.size(); }
    uint32_t codeAt(size_t index) const { return m_codes[index]; }
    Nerith::ArrayObject* argumentsAt(size_t index) const;

    // What every later command of `code` answers.
    void setAnswer(Nerith::Toplevel* toplevel, uint32_t code, Nerith::TaggedValue answer);

    void trace(TXgc::GCBase* gc) const;

private:
    std::vector<uint32_t> m_codes;
    // An Array of the commands' argument Arrays, and one of the answers
    // indexed by code; made on first use.
    TXgc::RCMember<Nerith::ScriptInstance> m_arguments;
    TXgc::RCMember<Nerith::ScriptInstance> m_answers;
};

}  // namespace PlayerScript
