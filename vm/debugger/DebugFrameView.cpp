#include "vm/debugger/DebugFrameView.h"

#include "vm/abc/MethodInfo.h"
#include "vm/abc/MethodSignature.h"
#include "vm/abc/PoolObject.h"
#include "vm/debugger/Debugger.h"
#include "vm/exec/CallStackRecord.h"
#include "vm/strings/StringText.h"

namespace Nerith {

DebugFrameView::DebugFrameView(Debugger* debugger, CallStackRecord* frame)
    : m_debugger(debugger), m_frame(frame), m_method(frame->method()) {}

TaggedValue* DebugFrameView::registers() const {
    return m_method != nullptr ? static_cast<TaggedValue*>(m_frame->frame()) : nullptr;
}

int32_t DebugFrameView::parameterCount() const {
    return m_method->signature()->paramCount();
}

int32_t DebugFrameView::localCount() const {
    return m_method->signature()->localCount();
}

bool DebugFrameView::sourceLocation(DebugSourceRecord*& source, int32_t& line) const {
    source = nullptr;
    line = m_frame->line();
    if (m_method == nullptr || m_frame->file() == nullptr || line <= 0)
        return false;
    DebugBlockRecord* block = m_debugger->recordOf(m_method->pool());
    source = block != nullptr ? block->sourceNamed(UTF8Text(m_frame->file()).c_str()) : nullptr;
    return source != nullptr;
}

bool DebugFrameView::arguments(std::vector<TaggedValue>& out) const {
    out.clear();
    TaggedValue* values = registers();
    if (values == nullptr)
        return false;
    for (int32_t p = 1; p <= parameterCount(); p++)
        out.push_back(values[p]);
    return true;
}

bool DebugFrameView::locals(std::vector<TaggedValue>& out) const {
    out.clear();
    TaggedValue* values = registers();
    if (values == nullptr)
        return false;
    for (int32_t r = parameterCount() + 1; r < localCount(); r++)
        out.push_back(values[r]);
    return true;
}

bool DebugFrameView::setArgument(int32_t index, TaggedValue value) {
    TaggedValue* values = registers();
    if (values == nullptr || index < 0 || index >= parameterCount())
        return false;
    values[index + 1] = value;
    return true;
}

bool DebugFrameView::setLocal(int32_t index, TaggedValue value) {
    TaggedValue* values = registers();
    const int32_t reg = values != nullptr ? parameterCount() + 1 + index : -1;
    if (values == nullptr || index < 0 || reg >= localCount())
        return false;
    // The arguments object or rest array the method's entry made.
    if (index == 0 && (m_method->hasFlag(MethodInfo::kNeedArguments) || m_method->hasFlag(MethodInfo::kNeedRest)))
        return false;
    values[reg] = value;
    return true;
}

bool DebugFrameView::thisValue(TaggedValue& out) const {
    TaggedValue* values = registers();
    out = values != nullptr ? values[0] : kUndefinedValue;
    return values != nullptr;
}

String* DebugFrameView::methodName() const {
    return m_method != nullptr ? m_method->displayName() : nullptr;
}

String* DebugFrameView::localName(int32_t reg) const {
    if (m_method == nullptr || reg < 0)
        return nullptr;
    DebugBlockRecord* block = m_debugger->recordOf(m_method->pool());
    const uint32_t name = block != nullptr ? block->registerName(uint32_t(m_method->methodId()), uint32_t(reg)) : 0;
    return name != 0 ? m_method->pool()->stringAt(name) : nullptr;
}

}  // namespace Nerith
