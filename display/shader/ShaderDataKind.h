// What a shader reads or writes its pixels as: a ShaderInput's input and a
// ShaderJob's target are tested as a BitmapData, a ByteArray and a
// Vector.<Number>, in that order.
#pragma once

#include "vm/values/TaggedValue.h"

namespace PlayerScript {

enum class ShaderDataKind { None, BitmapData, ByteArray, NumberVector };

ShaderDataKind shaderDataKind(Nerith::TaggedValue value);

}  // namespace PlayerScript
