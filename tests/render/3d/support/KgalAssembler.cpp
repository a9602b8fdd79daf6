#include "tests/render/3d/support/KgalAssembler.h"

#include <cstring>
#include <sstream>
#include <stdexcept>

#include "render/3d/kgal/KgalFormat.h"

namespace kgaltest {

namespace {

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

int component(char c) {
    switch (c) {
        case 'x':
        case 'r':
            return 0;
        case 'y':
        case 'g':
            return 1;
        case 'z':
        case 'b':
            return 2;
        case 'w':
        case 'a':
            return 3;
        default:
            throw std::invalid_argument(std::string("component ") + c);
    }
}

uint8_t registerType(const std::string& prefix) {
    static const struct {
        const char* name;
        uint8_t type;
    } kTypes[] = {
        {"va", 0}, {"vc", 1}, {"fc", 1}, {"vt", 2},  {"ft", 2},  {"op", 3},
        {"oc", 3}, {"v", 4},  {"fs", 5}, {"ic", 17}, {"it", 18}, {"ar", 22},
    };
    for (const auto& t : kTypes)
        if (prefix == t.name)
            return t.type;
    throw std::invalid_argument("register " + prefix);
}

// "vt3" → type and number.
void parseRegister(const std::string& text, uint8_t& type, uint16_t& number) {
    size_t i = 0;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
        ++i;
    type = registerType(text.substr(0, i));
    number = uint16_t(i < text.size() ? std::stoi(text.substr(i)) : 0);
}

uint8_t parseSwizzle(const std::string& letters) {
    if (letters.empty())
        return 0xE4;
    uint8_t swizzle = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = letters[std::min<size_t>(i, letters.size() - 1)];
        swizzle |= uint8_t(component(c) << (2 * i));
    }
    return swizzle;
}

void parseDestination(const std::string& text, uint8_t out[4]) {
    const size_t dot = text.find('.');
    uint8_t type;
    uint16_t number;
    parseRegister(text.substr(0, dot), type, number);
    uint8_t mask = 15;
    if (dot != std::string::npos) {
        mask = 0;
        for (char c : text.substr(dot + 1))
            mask |= uint8_t(1u << component(c));
    }
    kgal::Destination{number, mask, type}.write(out);
}

void parseSampler(const std::string& text, uint8_t out[8]) {
    const size_t open = text.find('<');
    uint8_t type;
    uint16_t number;
    parseRegister(trim(text.substr(0, open)), type, number);
    uint32_t dimension = 0, filter = 0, mipmap = 0, wrap = 0, mode = 0, flags = 0;
    int bias = 0;
    if (open != std::string::npos) {
        std::stringstream options(text.substr(open + 1, text.find('>') - open - 1));
        std::string option;
        while (std::getline(options, option, ',')) {
            option = trim(option);
            if (option == "2d")
                dimension = 0;
            else if (option == "cube")
                dimension = 1;
            else if (option == "nearest")
                filter = 0;
            else if (option == "linear")
                filter = 1;
            else if (option == "clamp")
                wrap = 0;
            else if (option == "repeat")
                wrap = 1;
            else if (option == "mipnone")
                mipmap = 0;
            else if (option == "mipnearest")
                mipmap = 1;
            else if (option == "miplinear")
                mipmap = 2;
            else if (option.rfind("mode=", 0) == 0)
                mode = std::stoul(option.substr(5));
            else if (option.rfind("flags=", 0) == 0)
                flags = std::stoul(option.substr(6));
            else if (option.rfind("bias=", 0) == 0)
                bias = std::stoi(option.substr(5));
            else if (option.rfind("dim=", 0) == 0)
                dimension = std::stoul(option.substr(4));
            else if (option.rfind("filter=", 0) == 0)
                filter = std::stoul(option.substr(7));
            else if (option.rfind("mip=", 0) == 0)
                mipmap = std::stoul(option.substr(4));
            else if (option.rfind("wrap=", 0) == 0)
                wrap = std::stoul(option.substr(5));
            else
                throw std::invalid_argument("sampler option " + option);
        }
    }
    kgal::Sampler s;
    s.low = number | uint32_t(uint8_t(int8_t(bias))) << 16;
    s.high = type | mode << 8 | dimension << 12 | flags << 16 | wrap << 20 | mipmap << 24 | filter << 28;
    s.write(out);
}

void parseSource(const std::string& text, uint8_t out[8]) {
    kgal::Source s;
    const size_t bracket = text.find('[');
    const size_t dot = text.rfind('.');
    std::string swizzle;
    if (bracket != std::string::npos) {
        // vc[va0.x+4].xyzw
        parseRegister(text.substr(0, bracket), s.type, s.number);
        const size_t close = text.find(']');
        std::string inner = text.substr(bracket + 1, close - bracket - 1);
        const size_t plus = inner.find('+');
        if (plus != std::string::npos) {
            s.offset = uint8_t(std::stoi(inner.substr(plus + 1)));
            inner = inner.substr(0, plus);
        }
        const size_t innerDot = inner.find('.');
        uint16_t indexNumber;
        parseRegister(inner.substr(0, innerDot), s.indexType, indexNumber);
        s.indexSelect = uint8_t(component(inner[innerDot + 1]));
        s.number = indexNumber;
        s.indirect = 0x80;
        if (close + 1 < text.size() && text[close + 1] == '.')
            swizzle = text.substr(close + 2);
        uint16_t ignored;
        uint8_t type;
        parseRegister(text.substr(0, bracket), type, ignored);
        s.type = type;
    } else {
        parseRegister(text.substr(0, dot), s.type, s.number);
        if (dot != std::string::npos)
            swizzle = text.substr(dot + 1);
    }
    s.swizzle = parseSwizzle(swizzle);
    s.write(out);
}

uint32_t opcodeOf(const std::string& name) {
    for (const kgal::OpcodeInfo& op : kgal::kOpcodeTable)
        if (name == op.name)
            return op.opcode;
    throw std::invalid_argument("opcode " + name);
}

}  // namespace

std::vector<uint8_t> header(uint8_t shaderType, uint32_t version) {
    std::vector<uint8_t> code(kgal::kHeaderSize);
    code[0] = kgal::kMagic;
    kgal::writeU32(&code[1], version);
    code[5] = kgal::kTypeMarker;
    code[6] = shaderType;
    return code;
}

void appendToken(std::vector<uint8_t>& code, uint32_t opcode, const uint8_t destination[4],
                 const uint8_t source1[8], const uint8_t source2[8]) {
    uint8_t token[kgal::kTokenSize];
    kgal::writeU32(token, opcode);
    std::memcpy(token + 4, destination, 4);
    std::memcpy(token + 8, source1, 8);
    std::memcpy(token + 16, source2, 8);
    code.insert(code.end(), token, token + sizeof token);
}

std::vector<uint8_t> assemble(uint8_t shaderType, const std::string& text, uint32_t version) {
    std::vector<uint8_t> code = header(shaderType, version);
    std::stringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = trim(line);
        if (line.empty())
            continue;
        const size_t space = line.find(' ');
        const uint32_t opcode = opcodeOf(line.substr(0, space));
        const kgal::OpcodeInfo& op = kgal::kOpcodeTable[opcode];
        std::vector<std::string> operands;
        if (space != std::string::npos) {
            // Commas inside a sampler's <...> do not split operands.
            std::string operand;
            int depth = 0;
            for (char c : line.substr(space + 1)) {
                depth += c == '<' ? 1 : c == '>' ? -1 : 0;
                if (c == ',' && depth == 0) {
                    operands.push_back(trim(operand));
                    operand.clear();
                } else {
                    operand += c;
                }
            }
            operands.push_back(trim(operand));
        }
        uint8_t dest[4] = {}, src1[8] = {}, src2[8] = {};
        size_t next = 0;
        if ((op.flags & kgal::kNoDestination) == 0 || op.flags == kgal::kNotImplemented)
            parseDestination(operands.at(next++), dest);
        if (next < operands.size())
            parseSource(operands.at(next++), src1);
        if (next < operands.size()) {
            if (operands[next].rfind("fs", 0) == 0)
                parseSampler(operands[next], src2);
            else
                parseSource(operands[next], src2);
        }
        appendToken(code, opcode, dest, src1, src2);
    }
    return code;
}

}  // namespace kgaltest
