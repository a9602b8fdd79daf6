// BitmapData's bulk transfer as script calls it: copies within one bitmap
// read the pixels as they were, byte arrays and vectors carry straight
// colours in their byte order, short inputs raise before or while writing
// as each method says, and byte counts past what an array holds are the
// array's own error.
#include <string>
#include <vector>

#include "render/software/Canvas.h"
#include "render/software/SurfacePixels.h"
#include "tests/player/script/bitmapdata/BitmapDataTestSupport.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/library/data/ByteArray.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"

namespace player_script_testing {
namespace {

class BitmapDataBulkTest : public EventTest {
protected:
    // The stored words of a row.
    static std::vector<uint32_t> storedRow(PlayerScript::BitmapDataObject* bitmap, int32_t y) {
        std::vector<uint32_t> words;
        for (int32_t x = 0; x < bitmap->impl()->width(); x++)
            words.push_back(BitmapScript::stored(bitmap, x, y));
        return words;
    }
    static Nerith::ByteArrayObject* newBytes(EventScene& scene, std::initializer_list<uint8_t> bytes) {
        auto* array = static_cast<Nerith::ByteArrayObject*>(
            scene.toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)
                ->constructNoArguments());
        scene.keep(array);
        for (uint8_t byte : bytes)
            array->store().write(&byte, 1);
        array->store().setPosition(0);
        return array;
    }
};

TEST_F(BitmapDataBulkTest, CopiesWithinOneBitmapReadThePixelsAsTheyWere) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        BitmapScript s{scene};
        struct Case {
            const char* what;
            double fromX;
            double fromWidth;
            double toX;
            std::vector<uint32_t> row;
        };
        const Case cases[] = {
            {"one right", 0, 3, 1, {0xFF000001, 0xFF000001, 0xFF000002, 0xFF000003}},
            {"one left", 1, 3, 0, {0xFF000002, 0xFF000003, 0xFF000004, 0xFF000004}},
            {"partly outside the source", -2, 4, 0, {0xFF000001, 0xFF000002, 0xFF000001, 0xFF000002}},
        };
        for (const Case& c : cases) {
            PlayerScript::BitmapDataObject* bitmap = s.bitmap(4, 1, false);
            for (int32_t x = 0; x < 4; x++)
                s.call(bitmap, "setPixel", {s.integer(x), s.integer(0), s.uint(uint32_t(x + 1))});
            s.call(bitmap, "copyPixels",
                   {bitmap->toValue(), s.rect(c.fromX, 0, c.fromWidth, 1)->toValue(),
                    s.point(c.toX, 0)->toValue()});
            EXPECT_EQ(storedRow(bitmap, 0), c.row) << c.what;
        }
        // A larger source fills the whole bitmap; a larger rectangle too.
        PlayerScript::BitmapDataObject* filled = s.bitmap(2, 2, true, 0);
        s.call(filled, "fillRect", {s.rect(-5, -5, 50, 50)->toValue(), s.uint(0x80FF0000)});
        EXPECT_EQ(storedRow(filled, 1), (std::vector<uint32_t>{0x80800000, 0x80800000}));
    });
}

TEST_F(BitmapDataBulkTest, ByteArraysAndVectorsCarryStraightColours) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        BitmapScript s{scene};
        PlayerScript::BitmapDataObject* bitmap = s.bitmap(2, 1, true, 0);
        s.call(bitmap, "setPixel32", {s.integer(0), s.integer(0), s.uint(0x80FF0000)});
        s.call(bitmap, "setPixel32", {s.integer(1), s.integer(0), s.uint(0xFF00FF00)});
        auto* bytes = static_cast<Nerith::ByteArrayObject*>(
            Nerith::scriptObjectOf(s.call(bitmap, "getPixels", {s.rect(0, 0, 2, 1)->toValue()})));
        ASSERT_EQ(bytes->store().length(), 8u);
        EXPECT_EQ(bytes->store().position(), 8u);
        const std::vector<uint8_t> got(bytes->store().bytes(), bytes->store().bytes() + 8);
        EXPECT_EQ(got, (std::vector<uint8_t>{0x80, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00}));

        // Little-endian arrays take the words in memory order, after what
        // is there.
        Nerith::ByteArrayObject* little = newBytes(scene, {9});
        little->store().setEndian(Nerith::DataIOBase::kLittleEndian);
        little->store().setPosition(1);
        s.call(bitmap, "copyPixelsToByteArray", {s.rect(1, 0, 5, 5)->toValue(), little->toValue()});
        const std::vector<uint8_t> appended(little->store().bytes(), little->store().bytes() + 5);
        EXPECT_EQ(appended, (std::vector<uint8_t>{9, 0x00, 0xFF, 0x00, 0xFF}));

        // setPixels and setVector store them premultiplied again.
        PlayerScript::BitmapDataObject* target = s.bitmap(2, 1, true, 0);
        bytes->store().setPosition(0);
        s.call(target, "setPixels", {s.rect(0, 0, 2, 1)->toValue(), bytes->toValue()});
        EXPECT_EQ(storedRow(target, 0), (std::vector<uint32_t>{0x80800000, 0xFF00FF00}));

        auto* vector = static_cast<Nerith::UIntVectorObject*>(
            Nerith::scriptObjectOf(s.call(bitmap, "getVector", {s.rect(0, 0, 2, 1)->toValue()})));
        ASSERT_EQ(vector->getLength(), 2u);
        EXPECT_EQ(vector->elementAt(0), 0x80FF0000u);
        EXPECT_EQ(vector->elementAt(1), 0xFF00FF00u);
        PlayerScript::BitmapDataObject* fromVector = s.bitmap(2, 1, false, 0);
        s.call(fromVector, "setVector", {s.rect(0, 0, 2, 1)->toValue(), vector->toValue()});
        EXPECT_EQ(storedRow(fromVector, 0), (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00}));

        PlayerScript::BitmapDataObject* one = s.bitmap(1, 1, false, 0xFF102030);
        auto* histogram =
            static_cast<Nerith::ObjectVectorObject*>(Nerith::scriptObjectOf(s.call(one, "histogram")));
        ASSERT_EQ(histogram->getLength(), 4u);
        const int expected[4] = {0x10, 0x20, 0x30, 255};
        for (uint32_t channel = 0; channel < 4; channel++) {
            auto* counts = static_cast<Nerith::DoubleVectorObject*>(
                Nerith::scriptObjectOf(histogram->elementAt(channel)));
            EXPECT_EQ(counts->elementAt(uint32_t(expected[channel])), 1.0) << channel;
            EXPECT_EQ(counts->elementAt(uint32_t(expected[channel]) ^ 1), 0.0) << channel;
        }
    });
}

TEST_F(BitmapDataBulkTest, ShortInputsAndHugeCountsRaise) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        BitmapScript s{scene};
        PlayerScript::BitmapDataObject* bitmap = s.bitmap(2, 1, false, 0x123456);
        Nerith::ByteArrayObject* six = newBytes(scene, {0xFF, 1, 2, 3, 4, 5});
        const Raised eof =
            s.raisedByCall(bitmap, "setPixels", {s.rect(0, 0, 2, 1)->toValue(), six->toValue()});
        EXPECT_EQ(eof.id, 2030);
        EXPECT_EQ(BitmapScript::stored(bitmap, 0, 0), 0xFF010203u) << "the first pixel was read";
        // What was read before the data ran out is stored premultiplied.
        PlayerScript::BitmapDataObject* clear = s.bitmap(2, 1, true, 0);
        Nerith::ByteArrayObject* half = newBytes(scene, {0x80, 0xFF, 0, 0, 4, 5});
        EXPECT_EQ(s.raisedByCall(clear, "setPixels", {s.rect(0, 0, 2, 1)->toValue(), half->toValue()}).id,
                  2030);
        EXPECT_EQ(BitmapScript::stored(clear, 0, 0), 0x80800000u);
        six->store().setPosition(0);
        EXPECT_EQ(s.raisedClassOfCall(bitmap, "setPixels", {s.rect(0, 0, 2, 1)->toValue(), six->toValue()},
                                      {Nerith::kBuiltinClassEOFError}),
                  Nerith::kBuiltinClassEOFError);

        Nerith::Toplevel* toplevel = scene.toplevel;
        auto* shortVector = static_cast<Nerith::UIntVectorObject*>(
            Nerith::VectorClass::newVector(toplevel, toplevel->builtinClass(Nerith::kBuiltinClassUint), 1));
        scene.keep(shortVector);
        shortVector->storeElement(0, 0xFFFFFFFF);
        PlayerScript::BitmapDataObject* untouched = s.bitmap(2, 1, false, 0x123456);
        const Raised range =
            s.raisedByCall(untouched, "setVector", {s.rect(0, 0, 2, 1)->toValue(), shortVector->toValue()});
        EXPECT_EQ(range.name, "RangeError");
        EXPECT_EQ(range.id, 2006);
        EXPECT_EQ(storedRow(untouched, 0), (std::vector<uint32_t>{0xFF123456, 0xFF123456}));

        // A position near the 32-bit limit: the total does not wrap.
        Nerith::ByteArrayObject* far = newBytes(scene, {});
        far->store().setPosition(0xFFFFFFF0u);
        const Raised memory =
            s.raisedByCall(bitmap, "copyPixelsToByteArray", {s.rect(0, 0, 2, 1)->toValue(), far->toValue()});
        EXPECT_EQ(memory.id, 1000) << memory.name;
        EXPECT_EQ(s.raisedClassOfCall(bitmap, "copyPixelsToByteArray",
                                      {s.rect(0, 0, 2, 1)->toValue(), far->toValue()},
                                      {Nerith::kBuiltinClassMemoryError}),
                  Nerith::kBuiltinClassMemoryError);
        EXPECT_EQ(s.raisedClassOfCall(bitmap, "copyPixelsToByteArray",
                                      {s.rect(0, 0, 2, 1)->toValue(), far->toValue()},
                                      {Nerith::kBuiltinClassMemoryError}),
                  Nerith::kBuiltinClassMemoryError);
        EXPECT_EQ(far->store().length(), 0u);

        struct Null {
            const char* method;
            std::vector<Nerith::TaggedValue> args;
        };
        const Nerith::TaggedValue rect = s.rect(0, 0, 1, 1)->toValue();
        const Nerith::TaggedValue point = s.point(0, 0)->toValue();
        EXPECT_EQ(s.raisedByCall(bitmap, "copyPixels", {Nerith::kNullObjectValue, rect, point}).id, 2007);
        EXPECT_EQ(
            s.raisedByCall(bitmap, "copyPixels", {bitmap->toValue(), Nerith::kNullObjectValue, point}).id,
            2007);
        EXPECT_EQ(s.raisedByCall(bitmap, "fillRect", {Nerith::kNullObjectValue, s.uint(0)}).id, 2007);
        EXPECT_EQ(s.raisedByCall(bitmap, "setVector", {rect, Nerith::kNullObjectValue}).id, 2007);
    });
}

// copyPixels between bitmaps of one format in replace mode copies rows and
// fillRect fills rows itself: the bytes are those of the general blit and
// fill of the canvases.
TEST_F(BitmapDataBulkTest, RowCopiesAndFillsWriteTheBytesOfTheCanvasKernels) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        BitmapScript s{scene};
        uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return seed >> 8;
        };
        for (const bool transparent : {true, false}) {
            PlayerScript::BitmapDataObject* source = s.bitmap(37, 9, transparent, 0);
            for (int32_t y = 0; y < 9; y++) {
                for (int32_t x = 0; x < 37; x++)
                    s.call(source, "setPixel32",
                           {s.integer(x), s.integer(y), s.uint(next() | (next() << 24))});
            }
            PlayerScript::BitmapDataObject* fast = s.bitmap(23, 11, transparent, 0x80402010);
            PlayerScript::BitmapDataObject* general = s.bitmap(23, 11, transparent, 0x80402010);
            s.call(fast, "copyPixels",
                   {source->toValue(), s.rect(-3, 2, 30, 9)->toValue(), s.point(-1, 4)->toValue()});
            BlitSource blit(*source->impl()->canvas());
            blitCanvasRect(blit, *general->impl()->canvas(), SRECT{-3, 27, 2, 11}, SPOINT{-1, 4}, nullptr,
                           nullptr, true, nullptr, nullptr);
            s.call(fast, "fillRect", {s.rect(3, -2, 17, 5)->toValue(), s.uint(0x9A123456)});
            fillCanvasRect(general->impl()->canvas(), SRECT{3, 20, -2, 3},
                           fast->impl()->storedFromStraight(0x9A123456));
            for (int32_t y = 0; y < 11; y++) {
                for (int32_t x = 0; x < 23; x++)
                    ASSERT_EQ(BitmapScript::stored(fast, x, y), BitmapScript::stored(general, x, y))
                        << transparent << " at " << x << ", " << y;
            }
        }
    });
}

}  // namespace
}  // namespace player_script_testing
