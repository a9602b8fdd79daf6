// The pixel routines of texture uploads: converting 16-bit source pixels
// to 32-bit ones and 32-bit ones to 16-bit formats, copying rows into a
// padded layout (optionally swapping red and blue), and turning rows
// upside down.
#pragma once

#include <cstdint>
#include <memory>

class Context3DTextureBase;

// Source classes: 1 32-bit pixels, 9 16-bit 5-6-5, 10 16-bit 4-4-4-4.
// Returns the converted pixels and their row bytes, or null for a pair
// that needs no conversion or that has none.
std::unique_ptr<uint8_t[]> convertPixelsForUpload(const Context3DTextureBase& texture, const uint8_t* source,
                                                  int32_t sourceClass, int32_t sourceStride, int32_t width,
                                                  int32_t height, uint32_t format, int32_t& outRowBytes);
void copyRowsPadded(const uint8_t* source, int32_t bytesPerPixel, int32_t sourceStride,
                    int32_t destinationStride, int32_t width, int32_t height, int32_t paddingPixels,
                    int32_t paddingRows, uint8_t* destination, bool swap);
void flipRows(uint32_t* words, int32_t wordsPerRow, int32_t rows, int32_t stride);
