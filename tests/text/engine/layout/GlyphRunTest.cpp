// The glyph run: appending text, the shaping edits, ligature component lists
// and the cluster queries through them, substitutions and their restore.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/engine/layout/GlyphRun.h"
#include "text/engine/layout/UnicodeProperties.h"

namespace {

int32_t decodeUtf16(const uint16_t* text, size_t* position, size_t end) {
    int32_t c = nextCodePoint(text, position, end);
    return c;
}

struct GlyphRunFixture : ::testing::Test {
    FontError err = 0;
    GlyphRun* run = GlyphRun::create(mallocFontAllocator(), &err, 0);
    std::u16string text;

    void append(const std::u16string& more, uint32_t textIndex = 0) {
        text = more;
        run->appendText(reinterpret_cast<const uint16_t*>(text.data()), 0, text.size(), decodeUtf16, textIndex);
    }
    // A run of its own holding the given codes, for splicing in.
    GlyphRun* codes(std::initializer_list<uint32_t> list) {
        GlyphRun* other = GlyphRun::create(mallocFontAllocator(), &err, 0);
        std::u16string s(list.size(), u'x');
        other->appendText(reinterpret_cast<const uint16_t*>(s.data()), 0, s.size(), decodeUtf16, 0);
        int32_t i = 0;
        for (uint32_t c : list)
            other->setCode(i++, c);
        return other;
    }
    std::string dump() const {
        std::string out;
        for (int32_t i = 0; i < run->len; ++i)
            out += char(run->code(i));
        return out;
    }
    void TearDown() override {
        EXPECT_EQ(run->status, 0u);
        run->destroy();
    }
};

TEST_F(GlyphRunFixture, EmptyRunHasOneFreshBoundary) {
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->len, 0);
    EXPECT_EQ(run->position(0), 0u);
    EXPECT_EQ(run->bd(0).controls, 0x103u);
    EXPECT_EQ(run->lastSubstitution, -1);
}

TEST_F(GlyphRunFixture, SurrogatePairIsOneElementOfTwoUnits) {
    append(u"a\U0001D11Eb", 10);
    ASSERT_EQ(run->len, 3);
    EXPECT_EQ(run->code(1), 0x1D11Eu);
    EXPECT_EQ(run->position(1), 11u | kBoundaryCaret);
    EXPECT_EQ(run->position(2), 13u | kBoundaryCaret);
    EXPECT_EQ(run->position(3), 14u | kBoundaryCaret);
    EXPECT_EQ(run->bd(3).controls, 0x103u);
    EXPECT_EQ(run->fontSize(0), 2048);
    EXPECT_EQ(run->squeeze(0), 3u);
    EXPECT_EQ(run->scriptCode(0), 127u);
    EXPECT_EQ(run->appendedCount, 3);
}

TEST_F(GlyphRunFixture, MalformedTextAppendsNothing) {
    append(u"ab");
    text = u"c";
    text += char16_t(0xD800);
    run->appendText(reinterpret_cast<const uint16_t*>(text.data()), 0, text.size(), decodeUtf16, 2);
    EXPECT_EQ(fontErrorKind(run->status), 3u);
    EXPECT_EQ(run->len, 2);
    run->status = 0;
}

TEST_F(GlyphRunFixture, SequenceOfOneOnlySetsTheCode) {
    append(u"abc");
    run->setOffsetX(1, 7);
    run->replaceWithSequence(1, std::initializer_list<uint32_t>{'X'}.begin(), 1);
    EXPECT_EQ(dump(), "aXc");
    EXPECT_EQ(run->position(2), 2u | kBoundaryCaret);

    const uint32_t three[] = {'P', 'Q', 'R'};
    run->replaceWithSequence(1, three, 3);
    EXPECT_EQ(dump(), "aPQRc");
    EXPECT_EQ(run->position(1), 1u | kBoundaryCaret);
    EXPECT_EQ(run->position(2), 0u);
    EXPECT_EQ(run->bd(2).controls, 0xFu | (1u << 4) | (1u << 7));
    EXPECT_EQ(run->position(4), 2u | kBoundaryCaret);
    // The added elements carry a private copy of the extras.
    EXPECT_EQ(run->extras(3).offsetX, 7);
    EXPECT_NE(&run->extras(3), &run->extras(1));
}

// Ligatures out of order, a removal, then edits that need the storage in
// one piece: every element and boundary stays where the edits put it.
TEST_F(GlyphRunFixture, EditsAfterRemovalsSeeTheRunInOrder) {
    append(u"abcdefghij");
    run->ligate(6, 8, 'G');  // g h
    run->ligate(1, 3, 'B');  // b c
    run->remove(2);          // d
    EXPECT_EQ(dump(), "aBefGij");
    const uint32_t positions[] = {0, 1, 4, 5, 6, 8, 9, 10};
    for (int32_t b = 0; b <= run->len; ++b)
        EXPECT_EQ(run->position(b), positions[b] | kBoundaryCaret) << "boundary " << b;
    EXPECT_EQ(run->code(4), 'G');
    const uint32_t two[] = {'X', 'Y'};
    run->replaceWithSequence(5, two, 2);
    EXPECT_EQ(dump(), "aBefGXYj");
    run->ligate(0, 2, 'A');
    run->move(3, 4, 1);
    EXPECT_EQ(dump(), "AGefXYj");
    EXPECT_EQ(run->position(2), 5u | kBoundaryCaret);
    EXPECT_EQ(run->position(run->len), 10u | kBoundaryCaret);
}

// Sequences replacing elements left to right, with removals and a
// ligature among them (the insertions share one hole with the removals):
// every element, the boundary before it and its text index stay in order.
TEST_F(GlyphRunFixture, InsertionsLeftToRightKeepTheRunInOrder) {
    std::u16string letters;
    for (int32_t i = 0; i < 300; ++i)
        letters += char16_t('a' + i % 26);
    append(letters);
    std::string expected;
    std::vector<uint32_t> positions;
    int32_t at = 0;
    for (int32_t i = 0; i < 300; ++i, ++at) {
        const char c = char('a' + i % 26);
        if (i % 7 == 3) {
            run->remove(at--);
            continue;
        }
        positions.push_back(uint32_t(i) | kBoundaryCaret);
        expected += c;
        if (i % 3 == 0) {
            const uint32_t sequence[] = {uint32_t(c), '+', '-'};
            run->replaceWithSequence(at, sequence, 3);
            at += 2;
            expected += "+-";
            positions.push_back(0);
            positions.push_back(0);
        }
    }
    run->ligate(0, 3, '=');  // a + -
    expected.replace(0, 3, "=");
    positions.erase(positions.begin() + 1, positions.begin() + 3);
    EXPECT_EQ(dump(), expected);
    ASSERT_EQ(size_t(run->len), positions.size());
    for (int32_t b = 0; b < run->len; ++b)
        EXPECT_EQ(run->position(b), positions[size_t(b)]) << "boundary " << b;
    EXPECT_EQ(run->position(run->len), 300u | kBoundaryCaret);
    run->settle();
    EXPECT_EQ(dump(), expected);
}

TEST_F(GlyphRunFixture, LigatureKeepsInnerWordStartForBoundaryQueries) {
    append(u"a fi");
    for (int32_t b = 0; b <= 4; ++b)
        run->setPosition(b, run->position(b) | kBoundaryClusterStart);
    run->setPosition(3, run->position(3) | kBoundaryWordStart);
    run->setControl(1, true);
    run->setZeroAdvance(0, true);
    run->setZeroAdvance(1, true);
    run->ligate(0, 4, 'L');
    ASSERT_EQ(run->len, 1);
    EXPECT_FALSE(run->zeroAdvance(0));
    // Three inner boundaries, the control character counting for nothing.
    const int32_t* list = run->extras(0).componentList;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0], 3);
    EXPECT_EQ(list[1], 1);
    EXPECT_EQ(list[3], 0);
    EXPECT_EQ(list[5], 1);
    EXPECT_EQ(list[7], 1);
    EXPECT_EQ(run->nextBoundary(0, true), 3);
    EXPECT_EQ(run->nextBoundary(0, false), 1);
    EXPECT_EQ(run->nextBoundary(4, false), -1);
    EXPECT_EQ(run->previousBoundary(4, true), 3);
    EXPECT_EQ(run->previousBoundary(0, false), -1);
}

TEST_F(GlyphRunFixture, LigatureOfLigatureTakesItsListInPlace) {
    append(u"ffi");
    for (int32_t b = 0; b <= 3; ++b)
        run->setPosition(b, run->position(b) | kBoundaryClusterStart);
    run->ligate(0, 2, 'F');
    run->ligate(0, 2, 'L');
    const int32_t* list = run->extras(0).componentList;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0], 2);
    EXPECT_EQ(list[2] & int32_t(kBoundaryTextIndexMask), 1);
    EXPECT_EQ(list[4] & int32_t(kBoundaryTextIndexMask), 2);
}

TEST_F(GlyphRunFixture, LigateListClosesUpAroundMarks) {
    append(u"f'i");
    const int32_t parts[] = {0, 2};
    run->ligateList(parts, 2, 'L');
    EXPECT_EQ(dump(), "L'");
    EXPECT_EQ(run->position(1), 1u | kBoundaryCaret);
    EXPECT_EQ(run->position(2), 3u | kBoundaryCaret);
}

TEST_F(GlyphRunFixture, RemoveAndMove) {
    append(u"abcd");
    run->remove(0);
    EXPECT_EQ(dump(), "bcd");
    EXPECT_EQ(run->position(0), 0u | kBoundaryCaret);
    EXPECT_EQ(run->position(1), 2u | kBoundaryCaret);
    run->move(1, 3, 0);  // the pair "cd" to the front, its inner boundary with it
    EXPECT_EQ(dump(), "cdb");
    EXPECT_EQ(run->position(1), 3u | kBoundaryCaret);
    run->move(0, 1, 2);
    EXPECT_EQ(dump(), "dbc");
}

TEST_F(GlyphRunFixture, NestedSubstitutionRestoresBothWhenRecursive) {
    for (bool recursive : {false, true}) {
        SCOPED_TRACE(recursive);
        run->destroy();
        run = GlyphRun::create(mallocFontAllocator(), &err, 0);
        append(u"abc");
        GlyphRun* first = codes({'x', '-'});
        EXPECT_EQ(run->substitute(1, 2, first, 0, 2), 1);
        EXPECT_EQ(dump(), "ax-c");
        EXPECT_EQ(run->lastSubstitution, 1);
        GlyphRun* second = codes({'y'});
        EXPECT_EQ(run->substitute(1, 3, second, 0, 1), -1);
        EXPECT_EQ(dump(), "ayc");
        first->destroy();
        second->destroy();

        EXPECT_EQ(run->restoreSubstitution(1, recursive), recursive ? 0 : 1);
        EXPECT_EQ(dump(), recursive ? "abc" : "ax-c");
        EXPECT_EQ(run->lastSubstitution, recursive ? -1 : 1);
        EXPECT_EQ(run->restoreFrom(0), recursive ? 0 : -1);
        EXPECT_EQ(dump(), "abc");
        EXPECT_EQ(run->position(2), 2u | kBoundaryCaret);
    }
}

TEST_F(GlyphRunFixture, GroupTakesTheElementsAndTheirClusters) {
    append(u"abcd");
    for (int32_t b = 0; b <= 4; ++b)
        run->setPosition(b, run->position(b) | kBoundaryClusterStart);
    run->setOffsetY(1, 5);
    run->makeGroup(1, 3);
    ASSERT_EQ(run->len, 3);
    EXPECT_EQ(run->kind(1), uint32_t(kElementGroup));
    ASSERT_EQ(run->groupRun(1)->len, 2);
    EXPECT_EQ(run->groupRun(1)->code(1), uint32_t('c'));
    EXPECT_EQ(run->extras(1).offsetY, 5);
    EXPECT_EQ(run->nextBoundary(1, false), 2);
    EXPECT_EQ(run->previousBoundary(3, false), 2);
}

TEST_F(GlyphRunFixture, ExtrasStaySharedUntilAValueChanges) {
    append(u"ab");
    run->setOffsetX(0, 0);
    run->setTracking(1, 0, 0);
    EXPECT_EQ(&run->extras(0), &kDefaultGlyphExtras);
    EXPECT_EQ(run->hasTracking, 0);
    run->setTracking(1, 4, 0);
    EXPECT_EQ(run->hasTracking, 1);
    run->setPositionsPending(0, true);
    run->addPlacement(0, 1, 2, 3, 4);
    EXPECT_EQ(run->extras(0).offsetY, 2);
    EXPECT_EQ(run->advance(0), 3);
    EXPECT_FALSE(run->positionsPending(0));
}

}  // namespace
