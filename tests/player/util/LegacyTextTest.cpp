#include "player/util/LegacyText.h"

#include <gtest/gtest.h>

#include <string>

#include "memory/SystemMalloc.h"

namespace {

TEST(LegacyText, BytesBecomeUnitsAndBack) {
    const char* text = "xA\x8E\xFFy";
    char16_t* units = legacyTextToWide(text, 1, 3);
    EXPECT_EQ(std::u16string(units), std::u16string(u"A\u008E\u00FF"));
    EXPECT_EQ(textWideLength(units), 3);
    char* back = wideToLegacyText(units, 0, 3);
    EXPECT_STREQ(back, "A\x8E\xFF");
    TXgc::systemFree(back);
    TXgc::systemFree(units);
}

TEST(LegacyText, PackedDoubleByteUnitsGiveTwoBytes) {
    const char16_t units[] = {u'a', 0x8140, 0x0100, 0};
    char* text = wideToLegacyText(units, 0, 3);
    EXPECT_STREQ(text, "a\x81\x40\x01");
    // A unit of 0x0100 gives a NUL as its low byte: the text ends there.
    TXgc::systemFree(text);
    char* tail = wideToLegacyText(units, 1, 1);
    EXPECT_STREQ(tail, "\x81\x40");
    TXgc::systemFree(tail);
    EXPECT_EQ(textWideLength(u""), 0);
}

}  // namespace
