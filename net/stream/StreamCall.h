// StreamCall: one NetStream command as the stream's control reads it.
// Argument 0 is the stream, 1 the command name, 2 the responder (or null),
// 3 on the command's own arguments. The script side answers for script
// values; CommandValues make calls the engine builds itself (a play2
// rewritten into play) and the arguments of the commands it sends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CommandValue {
    enum Kind : uint8_t { kUndefined, kNull, kBoolean, kNumber, kString, kObject };
    Kind kind = kUndefined;
    bool boolean = false;
    double number = 0;
    std::string text;

    static CommandValue null() { return {kNull, false, 0, {}}; }
    static CommandValue of(bool value) { return {kBoolean, value, 0, {}}; }
    static CommandValue of(double value) { return {kNumber, false, value, {}}; }
    static CommandValue of(std::string value) { return {kString, false, 0, std::move(value)}; }
};

class StreamCall {
public:
    virtual ~StreamCall() = default;
    virtual int32_t count() const = 0;
    virtual CommandValue::Kind kind(int32_t index) const = 0;
    // The value at `index`: texts and numbers as they are, objects as
    // kObject with nothing else (undefined past the end).
    virtual CommandValue valueAt(int32_t index) const = 0;
    // A member of the object at `index` (undefined when it is no object).
    virtual CommandValue member(int32_t index, const char* name) const = 0;
    virtual void setMemberNumber(int32_t index, const char* name, double value) = 0;

    bool isBoolean(int32_t index) const { return kind(index) == CommandValue::kBoolean; }
    bool isNumber(int32_t index) const { return kind(index) == CommandValue::kNumber; }
    bool isString(int32_t index) const { return kind(index) == CommandValue::kString; }
};

// A call of values the engine made.
class ValueStreamCall final : public StreamCall {
public:
    explicit ValueStreamCall(std::vector<CommandValue> values) : m_values(std::move(values)) {}
    int32_t count() const override { return int32_t(m_values.size()); }
    CommandValue::Kind kind(int32_t index) const override { return valueAt(index).kind; }
    CommandValue valueAt(int32_t index) const override {
        return index >= 0 && index < count() ? m_values[size_t(index)] : CommandValue{};
    }
    CommandValue member(int32_t, const char*) const override { return {}; }
    void setMemberNumber(int32_t, const char*, double) override {}
    const std::vector<CommandValue>& values() const { return m_values; }

private:
    std::vector<CommandValue> m_values;
};
