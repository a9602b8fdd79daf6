// What the AMF3 encoder and decoder share: the marker bytes of the format,
// the test for classes that serialize themselves, and the late-bound call
// of a public method through which both reach script code.
#pragma once

#include <cstdint>

#include "vm/values/TaggedValue.h"

namespace Nerith {

class Toplevel;
class Traits;

enum Amf3Marker : uint8_t {
    kAmf3Undefined = 0x00,
    kAmf3Null = 0x01,
    kAmf3False = 0x02,
    kAmf3True = 0x03,
    kAmf3Integer = 0x04,
    kAmf3Double = 0x05,
    kAmf3String = 0x06,
    kAmf3XmlDocument = 0x07,
    kAmf3Date = 0x08,
    kAmf3Array = 0x09,
    kAmf3Object = 0x0A,
    kAmf3Xml = 0x0B,
    kAmf3ByteArray = 0x0C,
    kAmf3VectorInt = 0x0D,
    kAmf3VectorUint = 0x0E,
    kAmf3VectorDouble = 0x0F,
    kAmf3VectorObject = 0x10,
    kAmf3Dictionary = 0x11,
    // Markers of the format that this system never accepts.
    kAmf3FirstRefused = 0x12,
    kAmf3LastRefused = 0x13,
};

// Whether instances of `instanceTraits` implement IExternalizable.
bool implementsExternalizable(Toplevel* toplevel, Traits* instanceTraits);

// A time value from a stream as a Date holds it: NaN beyond the range,
// else truncated toward zero, with -0 as +0.
double amfTimeValueOf(double time);
// receiver.name(argv[0 .. argc - 1]) for a public name, late-bound.
TaggedValue callPublicMethod(Toplevel* toplevel, TaggedValue receiver, const char* name, uint32_t argc,
                             const TaggedValue* argv);

}  // namespace Nerith
