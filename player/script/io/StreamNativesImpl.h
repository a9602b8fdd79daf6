// The bodies of StreamInputNatives and StreamOutputNatives, for the source
// of each owner, which instantiates its natives after including this.
#pragma once

#include <bit>

#include "player/script/PlayerToplevel.h"
#include "player/script/io/StreamNatives.h"
#include "vm/library/data/ByteArrayClass.h"

namespace PlayerScript {

namespace streamnatives {

// TypeError 2007 naming `name` for a null argument.
template <class Owner>
void checkArgument(Owner& owner, const void* value, const char* name) {
    PlayerToplevel::of(static_cast<Nerith::ScriptInstance*>(&owner))->checkNullParameter(value, name);
}

// The stream `stream` gives, checked before or after `checkArguments` as
// `first` says.
template <CheckFirst first, class Stream, class Checks>
auto& inOrder(Stream&& stream, Checks&& checkArguments) {
    if constexpr (first == CheckFirst::kArgument) {
        checkArguments();
        return stream();
    } else {
        auto& checked = stream();
        checkArguments();
        return checked;
    }
}

// The store of a ByteArray argument already checked for null: it was
// coerced to ByteArray, whose every instance is a ByteArrayObject.
inline Nerith::ByteArray& storeOf(Nerith::ScriptInstance* bytes) {
    return static_cast<Nerith::ByteArrayObject*>(bytes)->store();
}

}  // namespace streamnatives

// ---- Reads ----

template <class Owner, StreamNativeRules kRules>
void StreamInputNatives<Owner, kRules>::readBytes(Nerith::ScriptInstance* bytes, uint32_t offset,
                                                  uint32_t length) {
    Owner& self = owner();
    auto& input = streamnatives::inOrder<kRules.bytes>(
        [&]() -> auto& { return self.readable(); },
        [&] { streamnatives::checkArgument(self, bytes, "bytes"); });
    input.readBytes(streamnatives::storeOf(bytes), offset, length);
}

template <class Owner, StreamNativeRules kRules>
bool StreamInputNatives<Owner, kRules>::readBoolean() {
    return owner().readable().readBoolean();
}

template <class Owner, StreamNativeRules kRules>
int32_t StreamInputNatives<Owner, kRules>::readByte() {
    return int8_t(owner().readable().readUnsignedByte());
}

template <class Owner, StreamNativeRules kRules>
uint32_t StreamInputNatives<Owner, kRules>::readUnsignedByte() {
    return owner().readable().readUnsignedByte();
}

template <class Owner, StreamNativeRules kRules>
int32_t StreamInputNatives<Owner, kRules>::readShort() {
    return int16_t(owner().readable().readUnsignedShort());
}

template <class Owner, StreamNativeRules kRules>
uint32_t StreamInputNatives<Owner, kRules>::readUnsignedShort() {
    return owner().readable().readUnsignedShort();
}

template <class Owner, StreamNativeRules kRules>
int32_t StreamInputNatives<Owner, kRules>::readInt() {
    return int32_t(owner().readable().readUnsignedInt());
}

template <class Owner, StreamNativeRules kRules>
uint32_t StreamInputNatives<Owner, kRules>::readUnsignedInt() {
    return owner().readable().readUnsignedInt();
}

template <class Owner, StreamNativeRules kRules>
double StreamInputNatives<Owner, kRules>::readFloat() {
    return double(std::bit_cast<float>(owner().readable().readFloatBits()));
}

template <class Owner, StreamNativeRules kRules>
double StreamInputNatives<Owner, kRules>::readDouble() {
    return owner().readable().readDouble();
}

template <class Owner, StreamNativeRules kRules>
Nerith::String* StreamInputNatives<Owner, kRules>::readMultiByte(uint32_t length, Nerith::String* charSet) {
    Owner& self = owner();
    auto& input = streamnatives::inOrder<kRules.text>(
        [&]() -> auto& { return self.readable(); },
        [&] { streamnatives::checkArgument(self, charSet, "charSet"); });
    return input.readMultiByte(length, charSet);
}

template <class Owner, StreamNativeRules kRules>
Nerith::String* StreamInputNatives<Owner, kRules>::readUTF() {
    return owner().readable().readUTF();
}

template <class Owner, StreamNativeRules kRules>
Nerith::String* StreamInputNatives<Owner, kRules>::readUTFBytes(uint32_t length) {
    return owner().readable().readUTFBytes(length);
}

// ---- Writes ----

template <class Owner, StreamNativeRules kRules>
void StreamOutputNatives<Owner, kRules>::writeBytes(Nerith::ScriptInstance* bytes, uint32_t offset,
                                                    uint32_t length) {
    Owner& self = owner();
    auto& output = streamnatives::inOrder<kRules.bytes>(
        [&]() -> auto& { return self.writable(); },
        [&] { streamnatives::checkArgument(self, bytes, "bytes"); });
    Nerith::ByteArray& source = streamnatives::storeOf(bytes);
    if constexpr (kRules.zeroLengthFromOffset) {
        if (length == 0)
            length = source.length() - offset;
    }
    output.writeBytes(source, offset, length);
}

template <class Owner, StreamNativeRules kRules>
void StreamOutputNatives<Owner, kRules>::writeBoolean(bool value) {
    owner().writable().writeBoolean(value);
}

template <class Owner, StreamNativeRules kRules>
void StreamOutputNatives<Owner, kRules>::writeByte(int32_t value) {
    owner().writable().writeByte(uint8_t(value));
}

template <class Owner, StreamNativeRules kRules>
void StreamOutputNatives<Owner, kRules>::writeShort(int32_t value) {
    owner().writable().writeShort(uint16_t(value));
}

template <class Owner, StreamNativeRules kRules>
void StreamOutputNatives<Owner, kRules>::writeInt(int32_t value) {
    owner().writable().writeInt(uint32_t(value));
}

template <class Owner, StreamNativeRules kRules>
void StreamOutputNatives<Owner, kRules>::writeUnsignedInt(uint32_t value) {
    owner().writable().writeInt(value);
}

template <class Owner, StreamNativeRules kRules>
void StreamOutputNatives<Owner, kRules>::writeFloat(double value) {
    owner().writable().writeFloatBits(std::bit_cast<uint32_t>(float(value)));
}

template <class Owner, StreamNativeRules kRules>
void StreamOutputNatives<Owner, kRules>::writeDouble(double value) {
    owner().writable().writeDouble(value);
}

template <class Owner, StreamNativeRules kRules>
void StreamOutputNatives<Owner, kRules>::writeMultiByte(Nerith::String* value, Nerith::String* charSet) {
    Owner& self = owner();
    auto& output = streamnatives::inOrder<kRules.text>([&]() -> auto& { return self.writable(); },
                                                       [&] {
                                                           streamnatives::checkArgument(self, value, "value");
                                                           streamnatives::checkArgument(self, charSet, "charSet");
                                                       });
    output.writeMultiByte(value, charSet);
}

template <class Owner, StreamNativeRules kRules>
void StreamOutputNatives<Owner, kRules>::writeUTF(Nerith::String* value) {
    Owner& self = owner();
    auto& output = streamnatives::inOrder<kRules.text>(
        [&]() -> auto& { return self.writable(); },
        [&] { streamnatives::checkArgument(self, value, "value"); });
    output.writeUTF(value);
}

template <class Owner, StreamNativeRules kRules>
void StreamOutputNatives<Owner, kRules>::writeUTFBytes(Nerith::String* value) {
    Owner& self = owner();
    auto& output = streamnatives::inOrder<kRules.text>(
        [&]() -> auto& { return self.writable(); },
        [&] { streamnatives::checkArgument(self, value, "value"); });
    output.writeUTFBytes(value);
}

}  // namespace PlayerScript
