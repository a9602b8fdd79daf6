// BitmapDataClass and BitmapDataObject: the engine side of
// zarvo.display.BitmapData. The object holds one reference on its
// BitmapDataImpl (the pixels); every native checks the object's validity
// first and raises the errors of BitmapDataErrors.h.
//
// The natives live in files by family:
//   BitmapDataObject.cpp           construction, validity, single pixels,
//                                  lock, unlock, dispose
//   BitmapDataBulkNatives.cpp      copyPixels, fillRect, scroll, getPixels,
//                                  copyPixelsToByteArray, setPixels,
//                                  getVector, setVector, histogram,
//                                  colorTransform
//   BitmapDataDrawNatives.cpp      draw, drawWithQuality, applyFilter,
//                                  generateFilterRect
//   BitmapDataPixelOpsNatives.cpp  copyChannel, merge, paletteMap,
//                                  threshold, compare, getColorBoundsRect,
//                                  hitTest, floodFill, noise, perlinNoise,
//                                  pixelDissolve, encode
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

class BitmapDataImpl;
class SBitmapCore;
class SCharacter;
struct SRECT;

namespace PlayerScript {

class BitmapDataObject;

class BitmapDataClass final : public Nerith::ClassClosure {
public:
    explicit BitmapDataClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // A new BitmapData around an existing record (one more reference on it),
    // made without running the script constructor.
    BitmapDataObject* wrapImpl(BitmapDataImpl* impl);
    // A new BitmapData of a bitmap character's pixels (shared until first
    // written).
    BitmapDataObject* createForCharacter(SCharacter* bitmap);
    // A new BitmapData of the pixels a drawing fills with: the record itself
    // when the core is one, else a record sharing the core's pixels.
    BitmapDataObject* createForCore(SBitmapCore& core);
    // The BitmapData class of the object's toplevel.
    static BitmapDataClass* of(Nerith::ScriptInstance* object);
};

class BitmapDataObject final : public Nerith::ScriptInstance {
public:
    BitmapDataObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    // Detaches the record (it goes when nothing else uses it).
    ~BitmapDataObject() override;

    // ---- Validity (every native begins with it) ----
    // ArgumentError 2015 unless the object has a record with a canvas or a
    // pending source; with `resolve`, the pending source is copied first
    // and the record must then have a canvas. Answers the record.
    BitmapDataImpl& checkValid(bool resolve);
    // The same for a BitmapData argument: TypeError 2007 naming the
    // parameter for null, then its checkValid.
    BitmapDataImpl& checkArgument(Nerith::ScriptInstance* bitmapData, const char* parameterName,
                                  bool resolve);
    // The object as a BitmapData, or null when it is another kind of object.
    BitmapDataObject* asBitmapData(Nerith::ScriptInstance* object);

    // The record (null only while the object is built or torn down).
    BitmapDataImpl* impl() const { return m_impl; }
    // Attaches a record: the previous one is detached and released; the
    // object takes over the caller's reference on the new one. The record
    // it already holds stays, and the caller's reference is dropped.
    void setImpl(BitmapDataImpl* impl);

    // ---- Natives: the object and single pixels (BitmapDataObject.cpp) ----
    void ctor(int32_t width, int32_t height, bool transparent, uint32_t fillColor);
    Nerith::ScriptInstance* clone();
    int32_t get_width();
    int32_t get_height();
    bool get_transparent();
    uint32_t getPixel(int32_t x, int32_t y);
    uint32_t getPixel32(int32_t x, int32_t y);
    void setPixel(int32_t x, int32_t y, uint32_t color);
    void setPixel32(int32_t x, int32_t y, uint32_t color);
    void lock();
    void unlock(Nerith::ScriptInstance* changeRect);
    void dispose();

    // ---- Natives: bulk transfer (BitmapDataBulkNatives.cpp) ----
    void copyPixels(Nerith::ScriptInstance* sourceBitmapData, Nerith::ScriptInstance* sourceRect,
                    Nerith::ScriptInstance* destPoint, Nerith::ScriptInstance* alphaBitmapData,
                    Nerith::ScriptInstance* alphaPoint, bool mergeAlpha);
    void fillRect(Nerith::ScriptInstance* rect, uint32_t color);
    void scroll(int32_t x, int32_t y);
    Nerith::ScriptInstance* getPixels(Nerith::ScriptInstance* rect);
    void copyPixelsToByteArray(Nerith::ScriptInstance* rect, Nerith::ScriptInstance* data);
    void setPixels(Nerith::ScriptInstance* rect, Nerith::ScriptInstance* inputByteArray);
    Nerith::ScriptInstance* getVector(Nerith::ScriptInstance* rect);
    void setVector(Nerith::ScriptInstance* rect, Nerith::ScriptInstance* inputVector);
    Nerith::ScriptInstance* histogram(Nerith::ScriptInstance* hRect);
    void colorTransform(Nerith::ScriptInstance* rect, Nerith::ScriptInstance* colorTransform);

    // ---- Natives: drawing and filters (BitmapDataDrawNatives.cpp) ----
    void draw(Nerith::TaggedValue source, Nerith::ScriptInstance* matrix,
              Nerith::ScriptInstance* colorTransform, Nerith::String* blendMode,
              Nerith::ScriptInstance* clipRect, bool smoothing);
    void drawWithQuality(Nerith::TaggedValue source, Nerith::ScriptInstance* matrix,
                         Nerith::ScriptInstance* colorTransform, Nerith::String* blendMode,
                         Nerith::ScriptInstance* clipRect, bool smoothing, Nerith::String* quality);
    void applyFilter(Nerith::ScriptInstance* sourceBitmapData, Nerith::ScriptInstance* sourceRect,
                     Nerith::ScriptInstance* destPoint, Nerith::ScriptInstance* filter);
    Nerith::ScriptInstance* generateFilterRect(Nerith::ScriptInstance* sourceRect,
                                               Nerith::ScriptInstance* filter);

    // ---- Natives: channels, colours, search, noise, encode
    // (BitmapDataPixelOpsNatives.cpp) ----
    void copyChannel(Nerith::ScriptInstance* sourceBitmapData, Nerith::ScriptInstance* sourceRect,
                     Nerith::ScriptInstance* destPoint, uint32_t sourceChannel, uint32_t destChannel);
    void merge(Nerith::ScriptInstance* sourceBitmapData, Nerith::ScriptInstance* sourceRect,
               Nerith::ScriptInstance* destPoint, uint32_t redMultiplier, uint32_t greenMultiplier,
               uint32_t blueMultiplier, uint32_t alphaMultiplier);
    void paletteMap(Nerith::ScriptInstance* sourceBitmapData, Nerith::ScriptInstance* sourceRect,
                    Nerith::ScriptInstance* destPoint, Nerith::ScriptInstance* redArray,
                    Nerith::ScriptInstance* greenArray, Nerith::ScriptInstance* blueArray,
                    Nerith::ScriptInstance* alphaArray);
    uint32_t threshold(Nerith::ScriptInstance* sourceBitmapData, Nerith::ScriptInstance* sourceRect,
                       Nerith::ScriptInstance* destPoint, Nerith::String* operation, uint32_t threshold,
                       uint32_t color, uint32_t mask, bool copySource);
    Nerith::TaggedValue compare(Nerith::ScriptInstance* otherBitmapData);
    Nerith::ScriptInstance* getColorBoundsRect(uint32_t mask, uint32_t color, bool findColor);
    bool hitTest(Nerith::ScriptInstance* firstPoint, uint32_t firstAlphaThreshold,
                 Nerith::TaggedValue secondObject, Nerith::ScriptInstance* secondBitmapDataPoint,
                 uint32_t secondAlphaThreshold);
    void floodFill(int32_t x, int32_t y, uint32_t color);
    void noise(int32_t randomSeed, uint32_t low, uint32_t high, uint32_t channelOptions, bool grayScale);
    void perlinNoise(double baseX, double baseY, uint32_t numOctaves, int32_t randomSeed, bool stitch,
                     bool fractalNoise, uint32_t channelOptions, bool grayScale,
                     Nerith::ScriptInstance* offsets);
    int32_t pixelDissolve(Nerith::ScriptInstance* sourceBitmapData, Nerith::ScriptInstance* sourceRect,
                          Nerith::ScriptInstance* destPoint, int32_t randomSeed, int32_t numPixels,
                          uint32_t fillColor);
    Nerith::ScriptInstance* encode(Nerith::ScriptInstance* rect, Nerith::TaggedValue compressor,
                                   Nerith::ScriptInstance* byteArray);

private:
    // draw and drawWithQuality; `api` names the method in security errors.
    void drawWithQualityNamed(Nerith::TaggedValue source, Nerith::ScriptInstance* matrix,
                              Nerith::ScriptInstance* colorTransform, Nerith::String* blendMode,
                              Nerith::ScriptInstance* clipRect, bool smoothing, Nerith::String* quality,
                              const char* api);
    // Gives up the record: detached from script, one reference released.
    void detachImpl();

    BitmapDataImpl* m_impl = nullptr;
};

}  // namespace PlayerScript
