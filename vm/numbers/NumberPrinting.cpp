// Number to decimal text (formatDouble). The general route takes the digits
// from the standard library: the shortest round-trip ones for the normal
// mode, and correctly rounded ones for the others. Its rounding sends exact
// ties to the even digit where ours sends them up, so a value that lies
// exactly halfway takes its exact digits from a DigitGenerator and is rounded
// here. The older content's fixed-point rule, which looks at the first
// significant digit, takes that digit from the generator too.
//
// Shortcuts give the same digits faster: the shortest digits come from
// shortestDecimal; a precision of at most 15 digits at or above their count
// is those digits padded (the value is nearer to them than a fifth of that
// precision's halfway gap), and one below it is their rounding, which only a
// tail of exactly one 5 could get wrong (no halfway point lies between the
// value and its shortest digits, or it would be shorter or nearer itself);
// fixed places are the value times 10^places rounded half up in 128-bit
// integer arithmetic, exact while the product fits.

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "memory/SystemMalloc.h"
#include "vm/numbers/DigitGenerator.h"
#include "vm/numbers/MathUtils.h"
#include "vm/numbers/NumberConversion.h"
#include "vm/numbers/ShortestDecimal.h"

namespace Nerith {

namespace {

// ToString leaves the positional form above this power of ten of the first
// digit, and below its negative.
constexpr int32_t kLargestPositionalExponent = 20;
constexpr int32_t kSmallestPositionalExponent = -6;
// Every digit of a double's exact value (the smallest subnormal has 751
// significant digits).
constexpr int32_t kMaxDigits = 800;
// Text of std::to_chars: at most 21 significant digits in the scientific
// forms, or a fixed form of the largest double with kMaxFormatPrecision places.
constexpr size_t kStandardTextCapacity = 340;

// "00" to "99", for writing two digits at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; i++) {
        pairs[size_t(2 * i)] = char('0' + i / 10);
        pairs[size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return pairs;
}();

// The same pairs as 16-bit values, the first digit in the low byte.
constexpr std::array<uint16_t, 100> kDigitPairWords = [] {
    std::array<uint16_t, 100> pairs{};
    for (int i = 0; i < 100; i++)
        pairs[size_t(i)] = uint16_t(('0' + i / 10) | ('0' + i % 10) << 8);
    return pairs;
}();

// Eight digits of value (below 10^8), leading zeros included: four pairs
// from two independent divisions, where a digit at a time would wait on
// each division in turn.
void writeEightDigits(uint32_t value, char* out) {
    const uint32_t high = value / 10000;
    const uint32_t low = value % 10000;
    std::memcpy(out, &kDigitPairs[2 * (high / 100)], 2);
    std::memcpy(out + 2, &kDigitPairs[2 * (high % 100)], 2);
    std::memcpy(out + 4, &kDigitPairs[2 * (low / 100)], 2);
    std::memcpy(out + 6, &kDigitPairs[2 * (low % 100)], 2);
}

// 10^0 to 10^19, every power of ten in 64 bits.
constexpr uint64_t kIntegerPowersOfTen[] = {1u,
                                            10u,
                                            100u,
                                            1000u,
                                            10000u,
                                            100000u,
                                            1000000u,
                                            10000000u,
                                            100000000u,
                                            1000000000u,
                                            10000000000u,
                                            100000000000u,
                                            1000000000000u,
                                            10000000000000u,
                                            100000000000000u,
                                            1000000000000000u,
                                            10000000000000000u,
                                            100000000000000000u,
                                            1000000000000000000u,
                                            10000000000000000000u};

// The count of decimal digits of value: from its bit length (1233 / 4096 is
// just above log10 2), less one below that power of ten. An odd number has
// as many digits as the even one before it, and 0 takes one.
uint32_t decimalLength(uint64_t value) {
    const uint64_t odd = value | 1;
    const uint32_t guess = uint32_t((std::bit_width(odd) * 1233) >> 12);
    return guess + (odd >= kIntegerPowersOfTen[guess] ? 1 : 0);
}

// The `count` decimal digits of value (decimalLength), right-aligned in the
// first 24 bytes of `buffer` (which callers make 48 bytes long, so that a
// fixed-size copy of 24 bytes from the first digit stays inside it); eight
// at a time, only as many eights as the digits need.
constexpr size_t kRightAlignedDigits = 24;
void writeDecimalRightAligned(uint64_t value, uint32_t count, char* buffer) {
    constexpr uint64_t kTenToEight = 100000000;
    if (count <= 8) {
        writeEightDigits(uint32_t(value), buffer + 16);
        return;
    }
    writeEightDigits(uint32_t(value % kTenToEight), buffer + 16);
    const uint64_t high = value / kTenToEight;
    if (count <= 16) {
        writeEightDigits(uint32_t(high), buffer + 8);
        return;
    }
    writeEightDigits(uint32_t(high % kTenToEight), buffer + 8);
    writeEightDigits(uint32_t(high / kTenToEight), buffer);
}

// The decimal digits of value at out, most significant first; their count.
uint32_t writeDecimal(uint64_t value, char* out) {
    char buffer[2 * kRightAlignedDigits];
    const uint32_t count = decimalLength(value);
    writeDecimalRightAligned(value, count, buffer);
    std::memcpy(out, buffer + kRightAlignedDigits - count, count);
    return count;
}

// The digits of a value below 10^20 as 24 characters, leading zeros first,
// held in three words of eight (the first character in a word's low byte).
// A run of them is written with whole-word stores from the words, so that no
// store is read back in pieces before it reaches the cache, as a copy out of
// a buffer of two-byte stores would be.
class DigitWords {
public:
    static constexpr uint32_t kCharacters = 24;

    // `count` is decimalLength(value).
    DigitWords(uint64_t value, uint32_t count) {
        constexpr uint64_t kTenToEight = 100000000;
        constexpr uint64_t kZeros = 0x3030303030303030u;
        m_words[0] = kZeros;
        m_words[1] = kZeros;
        m_words[2] = wordOfEight(uint32_t(value % kTenToEight));
        if (count > 8) {
            const uint64_t high = value / kTenToEight;
            m_words[1] = wordOfEight(uint32_t(high % kTenToEight));
            if (count > 16)
                m_words[0] = wordOfEight(uint32_t(high / kTenToEight));
        }
    }

    char at(uint32_t index) const { return char(m_words[index / 8] >> (8 * (index % 8))); }

    // The characters from `from` to the last at out, and as many bytes after
    // them as make the 24 bytes a caller has room for.
    void store(uint32_t from, char* out) const {
        const uint32_t word = from / 8;
        const uint32_t shift = 8 * (from % 8);
        for (uint32_t i = word; i < 3; i++) {
            uint64_t units =
                shift == 0 ? m_words[i] : (m_words[i] >> shift) | (m_words[i + 1] << (64 - shift));
            if constexpr (std::endian::native == std::endian::big)
                units = __builtin_bswap64(units);
            std::memcpy(out + 8 * (i - word), &units, sizeof units);
        }
    }

private:
    // Eight digits of value (below 10^8) as a word.
    static uint64_t wordOfEight(uint32_t value) {
        const uint32_t high = value / 10000;
        const uint32_t low = value % 10000;
        return uint64_t(kDigitPairWords[high / 100]) | uint64_t(kDigitPairWords[high % 100]) << 16 |
               uint64_t(kDigitPairWords[low / 100]) << 32 | uint64_t(kDigitPairWords[low % 100]) << 48;
    }

    uint64_t m_words[4]{0, 0, 0, 0};
};

uint32_t copyText(const char* text, char* out) {
    uint32_t length = static_cast<uint32_t>(std::strlen(text));
    std::memcpy(out, text, length + 1);
    return length;
}

// The generator is big, so it lives in system memory for one conversion.
class ScopedDigitGenerator {
public:
    explicit ScopedDigitGenerator(double value)
        : generator_(new (TXgc::systemMalloc(sizeof(DigitGenerator))) DigitGenerator(value, true)) {}
    ~ScopedDigitGenerator() {
        generator_->~DigitGenerator();
        TXgc::systemFree(generator_);
    }
    ScopedDigitGenerator(const ScopedDigitGenerator&) = delete;
    ScopedDigitGenerator& operator=(const ScopedDigitGenerator&) = delete;

    DigitGenerator& get() { return *generator_; }

private:
    DigitGenerator* generator_;
};

// value = m x 2^q with an integer m.
struct BinaryParts {
    uint64_t mantissa;
    int32_t exponent;
};

BinaryParts binaryParts(double positive) {
    uint64_t bits = std::bit_cast<uint64_t>(positive);
    int32_t biased = static_cast<int32_t>(bits >> 52);
    uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (biased == 0) {
        return {fraction, -1074};
    }
    return {fraction | (uint64_t{1} << 52), biased - 1075};
}

uint64_t powerOfFive(int32_t exponent) {
    uint64_t power = 1;
    for (int32_t i = 0; i < exponent; i++) {
        power *= 5;
    }
    return power;
}

// Whether a positive value lies exactly halfway between two multiples of
// 10^unit, that is 2 x value = odd x 10^unit. 2 x value = odd' x 2^t, so t
// must be unit, and for a positive unit the odd part must hold 5^unit (which
// above 5^22 no 53-bit mantissa can).
bool isExactTie(double positive, int32_t unit) {
    BinaryParts parts = binaryParts(positive);
    int32_t zeros = std::countr_zero(parts.mantissa);
    if (parts.exponent + zeros + 1 != unit) {
        return false;
    }
    if (unit <= 0) {
        return true;
    }
    return unit <= 22 && ((parts.mantissa >> zeros) % powerOfFive(unit)) == 0;
}

// Whether a positive value is below 10^-places (places 0..21), exactly:
// m x 2^q x 10^places < 1, that is m x 5^places < 2^-(q + places).
bool isBelowPlaces(double positive, int32_t places) {
    BinaryParts parts = binaryParts(positive);
    unsigned __int128 scaled = static_cast<unsigned __int128>(parts.mantissa) * powerOfFive(places);
    int32_t shift = -(parts.exponent + places);
    if (shift <= 0) {
        return false;
    }
    if (shift >= 128) {
        return true;
    }
    return scaled < (static_cast<unsigned __int128>(1) << shift);
}

// Decimal digits of a magnitude: value = 0.d1 d2 ... x 10^k, the digits as
// characters. Zero has no digits and k = 1.
class DecimalDigits {
public:
    char* digits = nullptr;
    int32_t count = 0;
    int32_t k = 1;

    // The standard library's scientific form, shortest (fractionDigits < 0)
    // or rounded to fractionDigits, read in place: "d.ddde+xx" becomes the
    // digits "dddd" by moving the first one over the point.
    void readStandard(double positive, int32_t fractionDigits) {
        char* end = fractionDigits < 0
                        ? std::to_chars(standard_, standard_ + sizeof standard_, positive,
                                        std::chars_format::scientific)
                              .ptr
                        : std::to_chars(standard_, standard_ + sizeof standard_, positive,
                                        std::chars_format::scientific, fractionDigits)
                              .ptr;
        // The exponent has two or three digits after its sign.
        char* mark = end[-4] == 'e' ? end - 4 : end - 5;
        int32_t exponent = 0;
        for (char* p = mark + 2; p < end; p++) {
            exponent = exponent * 10 + (*p - '0');
        }
        k = (mark[1] == '-' ? -exponent : exponent) + 1;
        if (mark == standard_ + 1) {
            digits = standard_;
            count = 1;
        } else {
            standard_[1] = standard_[0];
            digits = standard_ + 1;
            count = static_cast<int32_t>(mark - digits);
        }
    }

    // The shortest round-trip digits, as readStandard gives them.
    void readShortest(double positive) {
        const ShortestDecimal shortest = shortestDecimal(positive);
        digits = standard_;
        count = int32_t(writeDecimal(shortest.significand, standard_));
        k = shortest.exponent + count;
    }

    // Every digit of the exact value.
    void readExact(double positive) {
        ScopedDigitGenerator generator(positive);
        DigitGenerator& digitSource = generator.get();
        k = digitSource.decimalExponent();
        digits = exact_;
        count = 0;
        while (!digitSource.finished()) {
            digits[count++] = static_cast<char>('0' + digitSource.nextDigit());
        }
    }

    // Keeps `kept` digits (0 or more), rounding up when the next digit is 5 or
    // more; a carry out of the first digit makes it 1 and grows k.
    void roundTo(int32_t kept) {
        if (count <= kept) {
            return;
        }
        bool up = digits[kept] >= '5';
        count = kept;
        if (!up) {
            return;
        }
        int32_t i = kept - 1;
        while (i >= 0 && digits[i] == '9') {
            digits[i--] = '0';
        }
        if (i >= 0) {
            digits[i]++;
            return;
        }
        // All nines (or nothing kept): 10^k, kept as its first digit.
        digits[0] = '1';
        count = kept > 0 ? kept : 1;
        k++;
    }

private:
    char standard_[kStandardTextCapacity];
    char exact_[kMaxDigits];
};

// Writes text forward from a position of the caller's buffer.
class TextCursor {
public:
    explicit TextCursor(char* start) : start_(start), position_(start) {}

    void put(char c) { *position_++ = c; }
    void putText(const char* text, int32_t length) {
        if (length <= 0)
            return;
        std::memcpy(position_, text, static_cast<size_t>(length));
        position_ += length;
    }
    void putZeros(int32_t count) {
        if (count > 0) {
            std::memset(position_, '0', static_cast<size_t>(count));
            position_ += count;
        }
    }
    // count digits from index on, zeros past the last one.
    void putDigits(const DecimalDigits& digits, int32_t index, int32_t count) {
        int32_t available = digits.count - index;
        if (available < 0) {
            available = 0;
        }
        int32_t copied = count < available ? count : available;
        // A value without digits (zero) has no digit text to offset into.
        if (copied > 0)
            putText(digits.digits + index, copied);
        putZeros(count - copied);
    }

    void putExponent(int32_t exponent) {
        put('e');
        put(exponent < 0 ? '-' : '+');
        uint32_t magnitude = static_cast<uint32_t>(exponent < 0 ? -exponent : exponent);
        if (magnitude >= 100) {
            put(static_cast<char>('0' + magnitude / 100));
        }
        if (magnitude >= 10) {
            put(static_cast<char>('0' + magnitude / 10 % 10));
        }
        put(static_cast<char>('0' + magnitude % 10));
    }

    uint32_t finish() {
        *position_ = '\0';
        return static_cast<uint32_t>(position_ - start_);
    }

private:
    char* start_;
    char* position_;
};

void layOutNormal(TextCursor& text, DecimalDigits& digits) {
    while (digits.count > 1 && digits.digits[digits.count - 1] == '0') {
        digits.count--;
    }
    int32_t e = digits.k - 1;
    if (e >= kSmallestPositionalExponent && e <= -1) {
        text.put('0');
        text.put('.');
        text.putZeros(-e - 1);
        text.putText(digits.digits, digits.count);
        return;
    }
    if (e >= 0 && e <= kLargestPositionalExponent) {
        text.putDigits(digits, 0, e + 1);
        if (digits.count > e + 1) {
            text.put('.');
            text.putText(digits.digits + e + 1, digits.count - e - 1);
        }
        return;
    }
    text.put(digits.digits[0]);
    if (digits.count > 1) {
        text.put('.');
        text.putText(digits.digits + 1, digits.count - 1);
    }
    text.putExponent(e);
}

// significand x 10^exponent with the significand's trailing zeros moved
// into the exponent.
ShortestDecimal removeTrailingZerosOf(uint64_t significand, int32_t exponent) {
    while (significand % 10 == 0) {
        significand /= 10;
        exponent++;
    }
    return {significand, exponent};
}

// layOutNormal's text of the shortest digits (which end in no zero), with
// their rounding from 10^21 up to the precision, written at out with copies
// of fixed sizes; the end of the text.
char* writeShortestNormal(ShortestDecimal shortest, int32_t precision, char* out) {
    int32_t count = int32_t(decimalLength(shortest.significand));
    int32_t e = shortest.exponent + count - 1;
    if (e > kLargestPositionalExponent && count > precision) {
        // DecimalDigits::roundTo on the digits: the first `precision` of
        // them, one up when the next is 5 or more (a carry out of the first
        // makes the next power of ten), then without their trailing zeros.
        // The VM's precision of 15 leaves one or two digits past the next
        // one, divided off by constants.
        const int32_t past = count - 1 - precision;
        const uint64_t kept = past == 0   ? shortest.significand
                              : past == 1 ? shortest.significand / 10
                              : past == 2 ? shortest.significand / 100
                                          : shortest.significand / kIntegerPowersOfTen[past];
        shortest = removeTrailingZerosOf(kept / 10 + (kept % 10 >= 5 ? 1 : 0),
                                         shortest.exponent + count - precision);
        count = int32_t(decimalLength(shortest.significand));
        e = shortest.exponent + count - 1;
    }
    const DigitWords digits(shortest.significand, uint32_t(count));
    const uint32_t first = DigitWords::kCharacters - uint32_t(count);
    if (e >= kSmallestPositionalExponent && e <= -1) {
        std::memcpy(out, "0.000000", 8);
        digits.store(first, out + 1 - e);
        return out + 1 - e + count;
    }
    if (e >= 0 && e <= kLargestPositionalExponent) {
        digits.store(first, out);
        if (count <= e + 1) {
            std::memset(out + count, '0', DigitWords::kCharacters);
            return out + e + 1;
        }
        // The fraction's digits go over the copy of them written one place
        // to the left.
        out[e + 1] = '.';
        digits.store(first + uint32_t(e) + 1, out + e + 2);
        return out + count + 1;
    }
    char* end = out + 1;
    out[0] = digits.at(first);
    if (count > 1) {
        out[1] = '.';
        digits.store(first + 1, out + 2);
        end = out + count + 1;
    }
    *end++ = 'e';
    *end++ = e < 0 ? '-' : '+';
    const uint32_t magnitude = uint32_t(e < 0 ? -e : e);
    if (magnitude >= 100)
        *end++ = char('0' + magnitude / 100);
    if (magnitude >= 10)
        *end++ = char('0' + magnitude / 10 % 10);
    *end++ = char('0' + magnitude % 10);
    return end;
}

void layOutPrecision(TextCursor& text, const DecimalDigits& digits, int32_t precision) {
    int32_t e = digits.k - 1;
    if (e < 0) {
        text.put('0');
        text.put('.');
        text.putZeros(-e - 1);
        text.putDigits(digits, 0, precision);
    } else if (e < precision) {
        text.putDigits(digits, 0, e + 1);
        if (precision > e + 1) {
            text.put('.');
            text.putDigits(digits, e + 1, precision - e - 1);
        }
    } else {
        text.putDigits(digits, 0, 1);
        if (precision > 1) {
            text.put('.');
            text.putDigits(digits, 1, precision - 1);
        }
        text.putExponent(e);
    }
}

void layOutExponential(TextCursor& text, const DecimalDigits& digits, int32_t places) {
    text.putDigits(digits, 0, 1);
    if (places > 0) {
        text.put('.');
        text.putDigits(digits, 1, places);
    }
    text.putExponent(digits.k - 1);
}

// The shortest round-trip digits; ToString of numbers from 10^21 up keeps
// at most `precision` of them, rounded on the next one.
void shortestDigits(double positive, int32_t precision, DecimalDigits& digits, bool shortcuts) {
    if (shortcuts)
        digits.readShortest(positive);
    else
        digits.readStandard(positive, -1);
    if (digits.k - 1 > kLargestPositionalExponent) {
        digits.roundTo(precision);
    }
}

// The precisions whose digits the shortest digits settle when they are no
// more: beyond, the shortest digits may lie on the other side of a halfway
// point than the value (a normal double is good to 15.95 digits; a
// subnormal one to fewer).
constexpr int32_t kPaddedPrecision = 15;

// `significant` digits from the shortest ones, where those settle them.
bool roundedFromShortest(double positive, int32_t significant, DecimalDigits& digits) {
    digits.readShortest(positive);
    if (digits.count <= significant)
        return significant <= kPaddedPrecision && positive >= std::numeric_limits<double>::min();
    // A tail of exactly one 5 is the shortest digits' tie, not the value's.
    if (digits.count == significant + 1 && digits.digits[significant] == '5')
        return false;
    digits.roundTo(significant);
    return true;
}

// `significant` digits of the value rounded half up.
void roundedDigits(double positive, int32_t significant, DecimalDigits& digits, bool shortcuts) {
    if (shortcuts && roundedFromShortest(positive, significant, digits))
        return;
    digits.readStandard(positive, significant - 1);
    // A carry that reached a new power of ten cannot come from a tie at the
    // new scale, and at the old scale ties to even and up agree on it.
    if (isExactTie(positive, digits.k - significant)) {
        digits.readExact(positive);
        digits.roundTo(significant);
    }
}

// Fixed-point text of value x 10^places rounded half up, from the value's
// binary parts: m x 2^q x 10^places = m x 5^places x 2^(q + places), exact in
// 128 bits while that product fits. False when it does not.
bool fixedFromBinaryParts(TextCursor& text, double positive, int32_t places) {
    BinaryParts parts = binaryParts(positive);
    const unsigned __int128 scaled = static_cast<unsigned __int128>(parts.mantissa) * powerOfFive(places);
    const int32_t shift = parts.exponent + places;
    unsigned __int128 units;
    if (shift >= 0) {
        const int32_t bits = 128 - (scaled >> 64 != 0 ? std::countl_zero(static_cast<uint64_t>(scaled >> 64))
                                                      : 64 + std::countl_zero(static_cast<uint64_t>(scaled)));
        if (bits + shift > 127)
            return false;
        units = scaled << shift;
    } else if (-shift >= 128) {
        units = 0;
    } else {
        // Half of the last unit added first: ties go up.
        units = (scaled >> (-shift - 1)) + 1;
        units >>= 1;
    }
    // The digits, at least one more than the places (a leading 0).
    char digits[48];
    uint32_t count;
    if (units >> 64 == 0) {
        count = writeDecimal(static_cast<uint64_t>(units), digits);
    } else {
        constexpr uint64_t kTenToNineteen = 10000000000000000000u;
        count = writeDecimal(static_cast<uint64_t>(units / kTenToNineteen), digits);
        const uint64_t rest = static_cast<uint64_t>(units % kTenToNineteen);
        char low[20];
        const uint32_t lowCount = writeDecimal(rest, low);
        std::memset(digits + count, '0', 19 - lowCount);
        std::memcpy(digits + count + 19 - lowCount, low, lowCount);
        count += 19;
    }
    const int32_t integerDigits = int32_t(count) - places;
    if (integerDigits > 0) {
        text.putText(digits, integerDigits);
    } else {
        text.put('0');
    }
    if (places > 0) {
        text.put('.');
        text.putZeros(-integerDigits);
        const int32_t fraction = integerDigits > 0 ? places : int32_t(count);
        text.putText(digits + (integerDigits > 0 ? integerDigits : 0), fraction);
    }
    return true;
}

// Fixed-point text of a magnitude with `places` fraction digits, rounded half
// up.
void fixedDigits(TextCursor& text, double positive, int32_t places, bool shortcuts) {
    if (shortcuts && fixedFromBinaryParts(text, positive, places))
        return;
    if (positive == 0 || !isExactTie(positive, -places)) {
        char standard[kStandardTextCapacity];
        char* end =
            std::to_chars(standard, standard + sizeof standard, positive, std::chars_format::fixed, places).ptr;
        text.putText(standard, static_cast<int32_t>(end - standard));
        return;
    }
    DecimalDigits digits;
    digits.readExact(positive);
    // Leading zeros of a value below 1 become digits, so that rounding counts
    // from the point: then k is the count of integer digits, 0 or more.
    if (digits.k < 0) {
        int32_t zeros = -digits.k;
        std::memmove(digits.digits + zeros, digits.digits, static_cast<size_t>(digits.count));
        std::memset(digits.digits, '0', static_cast<size_t>(zeros));
        digits.count += zeros;
        digits.k = 0;
    }
    digits.roundTo(digits.k + places);
    int32_t integerDigits = digits.k;
    if (integerDigits == 0) {
        text.put('0');
    } else {
        text.putDigits(digits, 0, integerDigits);
    }
    if (places > 0) {
        text.put('.');
        text.putDigits(digits, integerDigits, places);
    }
}

// Older content rounds a value below 10^-places on its first significant
// digit, which fills the last place: "0.01" for 0.006 to 2 places.
void belowPlacesOldContent(TextCursor& text, double positive, int32_t places) {
    DecimalDigits digits;
    digits.readExact(positive);
    char last = digits.digits[0] >= '5' ? '1' : '0';
    if (places == 0) {
        // The point stays: "1." for 0.7.
        text.put(last);
        text.put('.');
        return;
    }
    text.put('0');
    text.put('.');
    text.putZeros(places - 1);
    text.put(last);
}

void layOutFixed(TextCursor& text, double positive, int32_t places, uint32_t compatibilityFlags, bool shortcuts) {
    bool newerContent = (compatibilityFlags & kCompatFixedPointPrinting) != 0;
    bool belowPlaces = positive != 0 && isBelowPlaces(positive, places);
    if (belowPlaces && newerContent) {
        // Newer content cuts what the places cannot show.
        text.put('0');
        if (places > 0) {
            text.put('.');
            text.putZeros(places);
        }
        return;
    }
    if (belowPlaces) {
        belowPlacesOldContent(text, positive, places);
        return;
    }
    fixedDigits(text, positive, places, shortcuts);
}

bool precisionInRange(NumberFormatMode mode, int32_t precision) {
    int32_t smallest = (mode == kNumberFormatNormal || mode == kNumberFormatPrecision) ? 1 : 0;
    return precision >= smallest && precision <= kMaxFormatPrecision;
}

uint32_t formatDoubleWith(double value, NumberFormatMode mode, int32_t precision, uint32_t compatibilityFlags,
                          char* out, bool shortcuts) {
    if (std::isnan(value)) {
        return copyText("NaN", out);
    }
    if (std::isinf(value)) {
        return copyText(value > 0 ? "Infinity" : "-Infinity", out);
    }
    if (mode < kNumberFormatNormal || mode > kNumberFormatExponential || !precisionInRange(mode, precision)) {
        return 0;
    }
    if (mode == kNumberFormatNormal) {
        int32_t integer = saturatingDoubleToInt32(value);
        if (integer != INT32_MIN && static_cast<double>(integer) == value) {
            char buffer[kDecimalIntegerTextCapacity];
            int32_t length = kDecimalIntegerTextCapacity;
            return copyText(convertIntegerToText(integer, buffer, length, 10, false), out);
        }
    }
    double magnitude = std::fabs(value);
    if (shortcuts && mode == kNumberFormatNormal && magnitude != 0) {
        char* start = out;
        if (value < 0)
            *start++ = '-';
        char* end = writeShortestNormal(shortestDecimal(magnitude), precision, start);
        *end = '\0';
        return uint32_t(end - out);
    }
    TextCursor text(out);
    if (value < 0) {
        text.put('-');
    }
    if (mode == kNumberFormatFixed) {
        layOutFixed(text, magnitude, precision, compatibilityFlags, shortcuts);
        return text.finish();
    }
    DecimalDigits digits;
    if (magnitude != 0) {
        if (mode == kNumberFormatNormal) {
            shortestDigits(magnitude, precision, digits, shortcuts);
        } else {
            roundedDigits(magnitude, mode == kNumberFormatPrecision ? precision : precision + 1, digits,
                          shortcuts);
        }
    }
    switch (mode) {
        case kNumberFormatPrecision:
            layOutPrecision(text, digits, precision);
            break;
        case kNumberFormatExponential:
            layOutExponential(text, digits, precision);
            break;
        default:
            layOutNormal(text, digits);
            break;
    }
    return text.finish();
}

}  // namespace

uint32_t formatDouble(double value, NumberFormatMode mode, int32_t precision, uint32_t compatibilityFlags,
                      char* out) {
    return formatDoubleWith(value, mode, precision, compatibilityFlags, out, true);
}

uint32_t formatDoubleByGeneralRoute(double value, NumberFormatMode mode, int32_t precision,
                                    uint32_t compatibilityFlags, char* out) {
    return formatDoubleWith(value, mode, precision, compatibilityFlags, out, false);
}

}  // namespace Nerith
