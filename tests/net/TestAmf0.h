// A small AMF0 codec of the network tests' own: numbers, booleans,
// strings, objects, null, undefined, ECMA and strict arrays. The RTMP test
// server frames its commands with it, so it shares no code with the
// player's AMF0 reader and writer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace net_testing {

struct Amf0Property;

struct Amf0Value {
    enum Kind { kNumber, kBoolean, kString, kObject, kNull, kUndefined, kEcmaArray, kStrictArray };
    Kind kind = kNull;
    double number = 0;
    bool boolean = false;
    std::string text;
    std::vector<Amf0Property> properties;
    std::vector<Amf0Value> elements;

    static Amf0Value num(double n);
    static Amf0Value boolValue(bool b);
    static Amf0Value str(const std::string& s);
    static Amf0Value null();
    static Amf0Value object(std::vector<Amf0Property> properties);
    // The property's value, or null when the object has none.
    const Amf0Value* property(const std::string& name) const;
};

struct Amf0Property {
    std::string name;
    Amf0Value value;
};

// Defined after the types are complete: they hold vectors of each other.
inline Amf0Value Amf0Value::num(double n) {
    Amf0Value v;
    v.kind = kNumber;
    v.number = n;
    return v;
}
inline Amf0Value Amf0Value::boolValue(bool b) {
    Amf0Value v;
    v.kind = kBoolean;
    v.boolean = b;
    return v;
}
inline Amf0Value Amf0Value::str(const std::string& s) {
    Amf0Value v;
    v.kind = kString;
    v.text = s;
    return v;
}
inline Amf0Value Amf0Value::null() {
    return Amf0Value();
}
inline Amf0Value Amf0Value::object(std::vector<Amf0Property> properties) {
    Amf0Value v;
    v.kind = kObject;
    v.properties = std::move(properties);
    return v;
}
inline const Amf0Value* Amf0Value::property(const std::string& name) const {
    for (const auto& entry : properties) {
        if (entry.name == name)
            return &entry.value;
    }
    return nullptr;
}

inline void writeAmf0Name(std::vector<uint8_t>& out, const std::string& name) {
    out.push_back(uint8_t(name.size() >> 8));
    out.push_back(uint8_t(name.size()));
    out.insert(out.end(), name.begin(), name.end());
}

inline void writeAmf0(std::vector<uint8_t>& out, const Amf0Value& value) {
    switch (value.kind) {
        case Amf0Value::kNumber: {
            out.push_back(0);
            uint64_t bits;
            std::memcpy(&bits, &value.number, 8);
            for (int shift = 56; shift >= 0; shift -= 8)
                out.push_back(uint8_t(bits >> shift));
            break;
        }
        case Amf0Value::kBoolean:
            out.push_back(1);
            out.push_back(value.boolean ? 1 : 0);
            break;
        case Amf0Value::kString:
            out.push_back(2);
            writeAmf0Name(out, value.text);
            break;
        case Amf0Value::kObject:
        case Amf0Value::kEcmaArray:
            if (value.kind == Amf0Value::kObject) {
                out.push_back(3);
            } else {
                out.push_back(8);
                for (int shift = 24; shift >= 0; shift -= 8)
                    out.push_back(uint8_t(value.properties.size() >> shift));
            }
            for (const Amf0Property& entry : value.properties) {
                writeAmf0Name(out, entry.name);
                writeAmf0(out, entry.value);
            }
            out.insert(out.end(), {0, 0, 9});
            break;
        case Amf0Value::kNull:
            out.push_back(5);
            break;
        case Amf0Value::kUndefined:
            out.push_back(6);
            break;
        case Amf0Value::kStrictArray:
            out.push_back(10);
            for (int shift = 24; shift >= 0; shift -= 8)
                out.push_back(uint8_t(value.elements.size() >> shift));
            for (const Amf0Value& element : value.elements)
                writeAmf0(out, element);
            break;
    }
}

inline std::vector<uint8_t> encodeAmf0(const std::vector<Amf0Value>& values) {
    std::vector<uint8_t> out;
    for (const Amf0Value& value : values)
        writeAmf0(out, value);
    return out;
}

// Reads one value at p; false (p anywhere) on bytes it does not know.
inline bool readAmf0(const uint8_t*& p, const uint8_t* end, Amf0Value& out, int depth = 0) {
    auto readName = [&](std::string& name) {
        if (end - p < 2)
            return false;
        const size_t length = size_t(p[0]) << 8 | p[1];
        p += 2;
        if (size_t(end - p) < length)
            return false;
        name.assign(reinterpret_cast<const char*>(p), length);
        p += length;
        return true;
    };
    auto readProperties = [&](Amf0Value& object) {
        for (;;) {
            std::string name;
            if (!readName(name) || p >= end)
                return false;
            if (name.empty() && *p == 9) {
                p++;
                return true;
            }
            Amf0Value value;
            if (!readAmf0(p, end, value, depth + 1))
                return false;
            object.properties.push_back(Amf0Property{name, std::move(value)});
        }
    };
    if (p >= end || depth > 32)
        return false;
    const uint8_t marker = *p++;
    switch (marker) {
        case 0: {
            if (end - p < 8)
                return false;
            uint64_t bits = 0;
            for (int i = 0; i < 8; i++)
                bits = bits << 8 | p[i];
            p += 8;
            out.kind = Amf0Value::kNumber;
            std::memcpy(&out.number, &bits, 8);
            return true;
        }
        case 1:
            if (p >= end)
                return false;
            out.kind = Amf0Value::kBoolean;
            out.boolean = *p++ != 0;
            return true;
        case 2:
            out.kind = Amf0Value::kString;
            return readName(out.text);
        case 3:
            out.kind = Amf0Value::kObject;
            return readProperties(out);
        case 5:
            out.kind = Amf0Value::kNull;
            return true;
        case 6:
            out.kind = Amf0Value::kUndefined;
            return true;
        case 8:
            if (end - p < 4)
                return false;
            p += 4;
            out.kind = Amf0Value::kEcmaArray;
            return readProperties(out);
        case 10: {
            if (end - p < 4)
                return false;
            const uint32_t count = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
            p += 4;
            out.kind = Amf0Value::kStrictArray;
            for (uint32_t i = 0; i < count; i++) {
                Amf0Value element;
                if (!readAmf0(p, end, element, depth + 1))
                    return false;
                out.elements.push_back(std::move(element));
            }
            return true;
        }
        default:
            return false;
    }
}

// Every value of a payload, as far as they read.
inline std::vector<Amf0Value> decodeAmf0(const std::vector<uint8_t>& bytes) {
    std::vector<Amf0Value> values;
    const uint8_t* p = bytes.data();
    const uint8_t* end = p + bytes.size();
    while (p < end) {
        Amf0Value value;
        if (!readAmf0(p, end, value))
            break;
        values.push_back(std::move(value));
    }
    return values;
}

}  // namespace net_testing
