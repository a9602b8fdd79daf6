// Number to decimal text (formatDouble). The digits come from a
// DigitGenerator: the shortest round-trip digits for the normal mode, and
// exact digits for the others, already rounded to the requested significant
// digits for the precision and exponential modes. Only the fixed mode rounds
// here, since its last place depends on where the point falls.

#include <cmath>
#include <cstring>
#include <new>

#include "memory/SystemMalloc.h"
#include "vm/numbers/DigitGenerator.h"
#include "vm/numbers/MathUtils.h"
#include "vm/numbers/NumberConversion.h"

namespace Nerith {

namespace {

// Ordinary results fit well within this; it only bounds the work buffer.
constexpr int32_t kWorkCapacity = static_cast<int32_t>(kDoubleTextCapacity);
// ToString leaves the positional form above this power of ten of the first
// digit, and below its negative.
constexpr int32_t kLargestPositionalExponent = 20;
constexpr int32_t kSmallestPositionalExponent = -6;

uint32_t copyText(const char* text, char* out) {
    uint32_t length = static_cast<uint32_t>(std::strlen(text));
    std::memcpy(out, text, length + 1);
    return length;
}

// The generator is big, so it lives in system memory for one conversion.
class ScopedDigitGenerator {
public:
    ScopedDigitGenerator(double value, bool exactDigits, int32_t precision)
        : generator_(new (TXgc::systemMalloc(sizeof(DigitGenerator)))
                         DigitGenerator(value, exactDigits, precision)) {}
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

// The digits the layouts consume: the generator's, then 0 once it has
// finished. Zero has no generator: its one digit is 0 with k = 1.
class Digits {
public:
    explicit Digits(DigitGenerator* generator)
        : generator_(generator), k_(generator != nullptr ? generator->decimalExponent() : 1) {}

    int32_t k() const { return k_; }
    bool finished() const { return generator_ == nullptr || generator_->finished(); }
    char next() { return static_cast<char>('0' + (finished() ? 0 : generator_->nextDigit())); }

private:
    DigitGenerator* generator_;
    int32_t k_;
};

// The text being laid out; position 0 is kept for a '-'.
class WorkBuffer {
public:
    void put(char c) { text_[length_++] = c; }
    void putZeros(int32_t count) {
        for (int32_t i = 0; i < count; i++) {
            put('0');
        }
    }
    void putDigits(Digits& digits, int32_t count) {
        for (int32_t i = 0; i < count; i++) {
            put(digits.next());
        }
    }
    void putRemainingDigits(Digits& digits) {
        while (!digits.finished()) {
            put(digits.next());
        }
    }

    // Adds one unit in the last place; a 9 becomes 0 and the carry moves left,
    // past the point, into the leading '0' that every fixed layout starts
    // with.
    void incrementLastDigit() {
        for (int32_t i = length_ - 1; i >= 1; i--) {
            if (text_[i] == '.') {
                continue;
            }
            if (text_[i] != '9') {
                text_[i]++;
                return;
            }
            text_[i] = '0';
        }
    }

    // Trailing zeros of the fraction and a point left bare.
    void trimFraction() {
        if (std::memchr(text_ + 1, '.', static_cast<size_t>(length_ - 1)) == nullptr) {
            return;
        }
        while (text_[length_ - 1] == '0') {
            length_--;
        }
        if (text_[length_ - 1] == '.') {
            length_--;
        }
    }

    void dropPointAndFraction() {
        const void* point = std::memchr(text_ + 1, '.', static_cast<size_t>(length_ - 1));
        if (point != nullptr) {
            length_ = static_cast<int32_t>(static_cast<const char*>(point) - text_);
        }
    }

    // The spare leading '0' of the fixed layout, unless a carry reached it or
    // it is the integer part of "0.".
    void dropSpareZero() {
        if (length_ > 2 && text_[1] == '0' && text_[2] != '.') {
            std::memmove(text_ + 1, text_ + 2, static_cast<size_t>(length_ - 2));
            length_--;
        }
    }

    void putExponent(int32_t exponent) {
        put('e');
        put(exponent < 0 ? '-' : '+');
        char reversed[8];
        int32_t count = 0;
        uint32_t magnitude = static_cast<uint32_t>(exponent < 0 ? -exponent : exponent);
        do {
            reversed[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        while (count > 0) {
            put(reversed[--count]);
        }
    }

    uint32_t finish(bool negative, char* out) {
        int32_t start = 1;
        if (negative) {
            text_[0] = '-';
            start = 0;
        }
        uint32_t length = static_cast<uint32_t>(length_ - start);
        std::memcpy(out, text_ + start, length);
        out[length] = '\0';
        return length;
    }

private:
    char text_[kWorkCapacity];
    int32_t length_ = 1;
};

void layOutNormal(WorkBuffer& work, Digits& digits, int32_t precision) {
    int32_t e = digits.k() - 1;
    if (e >= kSmallestPositionalExponent && e <= -1) {
        work.put('0');
        work.put('.');
        work.putZeros(-e - 1);
        work.putRemainingDigits(digits);
        work.trimFraction();
        return;
    }
    if (e >= 0 && e <= kLargestPositionalExponent) {
        work.putDigits(digits, e + 1);
        if (!digits.finished()) {
            work.put('.');
            work.putRemainingDigits(digits);
        }
        work.trimFraction();
        return;
    }
    work.put(digits.next());
    if (!digits.finished()) {
        work.put('.');
        if (e > kLargestPositionalExponent) {
            for (int32_t i = 1; i < precision && !digits.finished(); i++) {
                work.put(digits.next());
            }
        } else {
            work.putRemainingDigits(digits);
        }
    }
    work.trimFraction();
    work.putExponent(e);
}

void layOutFixed(WorkBuffer& work, Digits& digits, int32_t places, uint32_t compatibilityFlags) {
    int32_t k = digits.k();
    bool belowOne = k <= 0;
    if (!belowOne) {
        work.put('0');
        work.putDigits(digits, k);
        if (places > 0) {
            work.put('.');
            work.putDigits(digits, places);
        }
    } else {
        work.put('0');
        work.put('.');
        int32_t zeros = -k < places ? -k : places;
        work.putZeros(zeros);
        work.putDigits(digits, places - zeros);
    }
    bool fixedPointRules = (compatibilityFlags & kCompatFixedPointPrinting) != 0;
    // Newer content rounds a value below 1 only when some of its places hold
    // digits; older content rounds on the first digit even when the leading
    // zeros fill every place.
    bool rounds = !(fixedPointRules && belowOne && places <= -k);
    if (rounds && digits.next() >= '5') {
        work.incrementLastDigit();
    }
    if (places == 0 && fixedPointRules) {
        work.dropPointAndFraction();
    }
    work.dropSpareZero();
}

void layOutPrecision(WorkBuffer& work, Digits& digits, int32_t precision) {
    int32_t e = digits.k() - 1;
    if (e < 0) {
        work.put('0');
        work.put('.');
        work.putZeros(-e - 1);
        work.putDigits(digits, precision);
    } else if (e < precision) {
        work.putDigits(digits, e + 1);
        if (precision > e + 1) {
            work.put('.');
            work.putDigits(digits, precision - e - 1);
        }
    } else {
        work.put(digits.next());
        if (precision > 1) {
            work.put('.');
            work.putDigits(digits, precision - 1);
        }
        work.putExponent(e);
    }
}

void layOutExponential(WorkBuffer& work, Digits& digits, int32_t places) {
    work.put(digits.next());
    if (places > 0) {
        work.put('.');
        work.putDigits(digits, places);
    }
    work.putExponent(digits.k() - 1);
}

bool precisionInRange(NumberFormatMode mode, int32_t precision) {
    int32_t smallest = (mode == kNumberFormatNormal || mode == kNumberFormatPrecision) ? 1 : 0;
    return precision >= smallest && precision <= kMaxFormatPrecision;
}

// Significant digits the generator rounds to; 0 asks for every exact digit.
int32_t generatorPrecision(NumberFormatMode mode, int32_t precision) {
    switch (mode) {
        case kNumberFormatPrecision:
            return precision;
        case kNumberFormatExponential:
            return precision + 1;
        default:
            return 0;
    }
}

uint32_t layOut(double value, Digits& digits, NumberFormatMode mode, int32_t precision,
                uint32_t compatibilityFlags, char* out) {
    WorkBuffer work;
    switch (mode) {
        case kNumberFormatNormal:
            layOutNormal(work, digits, precision);
            break;
        case kNumberFormatFixed:
            layOutFixed(work, digits, precision, compatibilityFlags);
            break;
        case kNumberFormatPrecision:
            layOutPrecision(work, digits, precision);
            break;
        case kNumberFormatExponential:
            layOutExponential(work, digits, precision);
            break;
    }
    return work.finish(value < 0, out);
}

}  // namespace

uint32_t formatDouble(double value, NumberFormatMode mode, int32_t precision, uint32_t compatibilityFlags,
                      char* out) {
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
    if (magnitude == 0) {
        Digits digits(nullptr);
        return layOut(value, digits, mode, precision, compatibilityFlags, out);
    }
    ScopedDigitGenerator generator(magnitude, mode != kNumberFormatNormal,
                                   generatorPrecision(mode, precision));
    Digits digits(&generator.get());
    return layOut(value, digits, mode, precision, compatibilityFlags, out);
}

}  // namespace Nerith
