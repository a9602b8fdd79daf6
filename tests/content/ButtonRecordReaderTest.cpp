// The button record reader over DefineButton and DefineButton2 data: the
// records in order with their colour transforms, filter lists read past,
// the end at a 0 flags byte and data cut before it; the action reader's
// condition records, never read past the character's data.
#include <gtest/gtest.h>

#include <vector>

#include "content/ButtonRecordReader.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "player/CorePlayer.h"
#include "tests/player/PlayerTestSupport.h"
#include "tools/swfgen/SwfBuffer.h"

namespace {

using SwfGen::SwfBuffer;

class ButtonRecordReaderTest : public player_testing::PlayerTest {
protected:
    struct RecordSpec {
        uint8_t flags;
        uint16_t id;
        uint16_t depth;
        int32_t tx;
        bool blurFilter = false;
    };

    // DefineButton2 data (the actions offset, then records); `terminated`
    // adds the 0 flags byte.
    static std::vector<uint8_t> button2Data(const std::vector<RecordSpec>& records, bool terminated) {
        SwfBuffer b;
        b.ui16(0);
        for (const RecordSpec& r : records) {
            b.ui8(r.flags | (r.blurFilter ? ButtonRecord::kHasFilters : 0));
            b.ui16(r.id);
            b.ui16(r.depth);
            MATRIX m;
            m.setTranslation(r.tx, 0, MatrixForm::Fixed);
            b.matrix(m);
            ColorTransform add;
            add.redOffset = 10;
            b.colorTransform(add, true);
            if (r.blurFilter) {
                b.ui8(1);  // one filter: a blur
                b.ui8(1);
                for (int i = 0; i < 9; i++)
                    b.ui8(0);
            }
        }
        if (terminated)
            b.ui8(0);
        return b.bytes();
    }

    template <class Body>
    void withButton(const std::vector<uint8_t>& data, uint16_t tag, Body&& body) {
        ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
            ScriptPlayer* content = ScriptPlayer::create(&player);
            content->setSwfVersion(10);
            content->parser().attach(data.data(), 0, int32_t(data.size()));
            SCharacter* button = content->createCharacter(9);
            button->setKind(SCharacter::kButton);
            button->setTagCode(tag);
            button->setData(0, int32_t(data.size()), 0);
            body(*button);
        }));
    }
};

TEST_F(ButtonRecordReaderTest, RecordsComeInOrderWithTransformsAndFiltersReadPast) {
    const std::vector<RecordSpec> specs = {{ButtonRecord::kUp | ButtonRecord::kOver, 3, 3, 60},
                                           {ButtonRecord::kUp, 4, 1, 20, true},
                                           {ButtonRecord::kHitTest, 5, 2, 0}};
    withButton(button2Data(specs, true), SwfTag::kDefineButton2, [&](SCharacter& button) {
        ButtonRecordReader reader(button, 10);
        ButtonRecord record;
        for (const RecordSpec& spec : specs) {
            ASSERT_EQ(reader.next(record), ButtonRecordReader::kRecord);
            EXPECT_EQ(record.flags & 0xF, spec.flags);
            EXPECT_EQ(record.characterId, spec.id);
            EXPECT_EQ(record.depth, spec.depth);
            EXPECT_EQ(record.matrix.tx, spec.tx);
            EXPECT_EQ(record.colorTransform.redOffset, 10);
            EXPECT_EQ(record.filtersLength, spec.blurFilter ? 11 : 0);
        }
        EXPECT_EQ(reader.next(record), ButtonRecordReader::kEnd);
    });
}

TEST_F(ButtonRecordReaderTest, DataCutBeforeTheTerminatorIsTruncatedWherever) {
    const std::vector<uint8_t> whole = button2Data({{ButtonRecord::kUp, 3, 1, 0}}, false);
    // Cut after the whole record, and inside it.
    for (const size_t length : {whole.size(), whole.size() - 1, size_t(4)}) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(length));
        withButton(cut, SwfTag::kDefineButton2, [&](SCharacter& button) {
            ButtonRecordReader reader(button, 10);
            ButtonRecord record;
            ButtonRecordReader::Result result = reader.next(record);
            if (result == ButtonRecordReader::kRecord)
                result = reader.next(record);
            EXPECT_EQ(result, ButtonRecordReader::kTruncated) << length;
        });
    }
}

TEST_F(ButtonRecordReaderTest, AnUnknownFilterEndsTheWalk) {
    SwfBuffer b;
    b.ui16(0);
    b.ui8(ButtonRecord::kUp | ButtonRecord::kHasFilters);
    b.ui16(3);
    b.ui16(1);
    MATRIX identity;
    identity.setIdentity(MatrixForm::Fixed);
    b.matrix(identity);
    b.colorTransform(ColorTransform{}, true);
    b.ui8(1);
    b.ui8(42);  // no such filter
    b.ui8(0);
    withButton(b.bytes(), SwfTag::kDefineButton2, [&](SCharacter& button) {
        ButtonRecordReader reader(button, 10);
        ButtonRecord record;
        EXPECT_EQ(reader.next(record), ButtonRecordReader::kTruncated);
    });
}

TEST_F(ButtonRecordReaderTest, ConditionRecordsAreReadInsideTheDataOnly) {
    // After one terminated record: condition records of the given sizes
    // (0: the last), each with conditions 1 << i and two action bytes.
    const struct {
        std::vector<uint16_t> sizes;
        std::vector<uint16_t> read;  // the conditions of the lists read
    } cases[] = {
        {{6, 6, 0}, {1, 2, 4}},
        // A size past the data, or one inside its own header, ends the walk.
        {{6, 40, 0}, {1}},
        {{2, 0}, {}},
    };
    for (const auto& entry : cases) {
        std::vector<uint8_t> data = button2Data({{ButtonRecord::kUp, 3, 1, 0}}, true);
        data[0] = uint8_t(data.size());
        for (size_t i = 0; i < entry.sizes.size(); i++) {
            SwfBuffer b;
            b.ui16(entry.sizes[i]);
            b.ui16(1u << i);
            b.ui8(0x07);
            b.ui8(0);
            data.insert(data.end(), b.bytes().begin(), b.bytes().end());
        }
        withButton(data, SwfTag::kDefineButton2, [&](SCharacter& button) {
            ButtonActionReader reader(button);
            ButtonActionList actions;
            std::vector<uint16_t> read;
            while (reader.next(actions)) {
                read.push_back(actions.conditions);
                EXPECT_EQ(data[size_t(actions.position)], 0x07);
                EXPECT_LE(actions.position + actions.length, int32_t(data.size()));
            }
            EXPECT_EQ(read, entry.read);
        });
    }
}

}  // namespace
