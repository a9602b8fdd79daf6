#include "display/edges/PathDataStore.h"

#include <algorithm>
#include <cstring>

#include "display/geometry/CubicCurve.h"
#include "display/geometry/Curve.h"
#include "display/geometry/FixedPoint.h"
#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "memory/SystemMalloc.h"

namespace {

constexpr uint32_t kInitialElements = 128;

SPOINT roundedPair(const float* pair) {
    return {roundToInt32(pair[0]), roundToInt32(pair[1])};
}

// A segment's box into the fill bounds, and widened by the stroke margin
// into the stroke bounds.
void addSegmentBounds(SRECT box, int32_t margin, SRECT& fillBounds, SRECT& strokeBounds) {
    srectUnion(fillBounds, box);
    box.expand(margin);
    srectUnion(strokeBounds, box);
}

}  // namespace

PathDataStore::PathDataStore(TXgc::GC* owner) : m_owner(owner) {
    reserve(m_commands, kInitialElements);
    reserve(m_data, kInitialElements);
    reserve(m_uvtData, kInitialElements);
}

PathDataStore::~PathDataStore() {
    release(m_commands);
    release(m_data);
    release(m_uvtData);
}

template <class T>
void PathDataStore::reserve(PathArray<T>& array, uint64_t needed) {
    uint64_t wanted = std::max<uint64_t>(needed, 4);
    if (array.capacity >= wanted) {
        return;
    }
    uint64_t capacity = wanted + wanted / 4;
    if (capacity > kMaxElements) {
        TXgc::GCHeap::instance()->abortObjectTooLarge();
    }
    T* block = static_cast<T*>(TXgc::systemMalloc(size_t(capacity) * sizeof(T)));
    if (m_owner) {
        m_owner->signalDependentAllocation(size_t(capacity) * sizeof(T), kDependentMemoryKind);
    }
    if (array.count > 0) {
        std::memcpy(block, array.elements, size_t(array.count) * sizeof(T));
    }
    release(array);
    array.elements = block;
    array.capacity = uint32_t(capacity);
}

template <class T>
void PathDataStore::release(PathArray<T>& array) {
    if (array.elements) {
        TXgc::systemFree(array.elements);
        if (m_owner) {
            m_owner->signalDependentDeallocation(size_t(array.capacity) * sizeof(T), kDependentMemoryKind);
        }
    }
    array.elements = nullptr;
    array.capacity = 0;
}

template <class T>
T* PathDataStore::append(PathArray<T>& array, uint32_t n, uint32_t& first, uint32_t& end) {
    uint32_t count = array.count;
    reserve(array, uint64_t(count) + n);
    array.count = count + n;
    first = count;
    end = array.count;
    return array.elements + count;
}

PathDataStore* PathDataStore::clone(const PathDataStore& source, TXgc::GC* owner) {
    PathDataStore* store = new PathDataStore(owner, Unreserved{});
    auto copy = [store](auto& to, const auto& from) {
        store->reserve(to, from.count);
        if (from.count > 0) {
            std::memcpy(to.elements, from.elements, size_t(from.count) * sizeof(*from.elements));
        }
        to.count = from.count;
    };
    copy(store->m_commands, source.m_commands);
    copy(store->m_data, source.m_data);
    copy(store->m_uvtData, source.m_uvtData);
    return store;
}

void PathDataStore::clear() {
    m_commands.count = 0;
    m_data.count = 0;
    m_uvtData.count = 0;
}

uint32_t* PathDataStore::appendCommands(uint32_t n, uint32_t& first, uint32_t& end) {
    return append(m_commands, n, first, end);
}

float* PathDataStore::appendData(uint32_t n, uint32_t& first, uint32_t& end) {
    return append(m_data, n, first, end);
}

float* PathDataStore::appendUvtData(uint32_t n, uint32_t& first, uint32_t& end) {
    return append(m_uvtData, n, first, end);
}

int32_t PathDataStore::strokeMargin(int32_t width, uint16_t miterLimit) {
    int64_t margin = (int64_t(width) + 1) / 2;
    if (miterLimit > 0) {
        margin = std::max<int64_t>(margin, int64_t(width) * (miterLimit + 256) / 512);
    }
    return saturateToInt32(margin);
}

uint32_t PathDataStore::commandPairs(uint32_t command) {
    switch (command) {
        case kPathMoveTo:
        case kPathLineTo:
            return 1;
        case kPathCurveTo:
        case kPathWideMoveTo:
        case kPathWideLineTo:
            return 2;
        case kPathCubicCurveTo:
            return 3;
        default:
            return 0;
    }
}

void PathDataStore::pathBounds(int32_t swfVersion, const PathRange& range, int32_t width, uint16_t miterLimit,
                               SRECT& fillBounds, SRECT& strokeBounds, SPOINT& pen) const {
    fillBounds.setEmpty();
    strokeBounds.setEmpty();
    int32_t margin = strokeMargin(width, miterLimit);
    uint32_t dataEnd = std::min(range.endData, m_data.count);
    uint32_t commandEnd = std::min(range.endCommand, m_commands.count);
    uint64_t d = range.firstData;
    for (uint32_t i = range.firstCommand; i < commandEnd; i++) {
        uint32_t command = m_commands.elements[i];
        if (command > kPathCubicCurveTo) {
            break;
        }
        uint32_t pairs = commandPairs(command);
        if (d + 2 * pairs > dataEnd) {
            break;
        }
        const float* at = m_data.elements + d;
        d += 2 * pairs;
        SPOINT end = pairs > 0 ? roundedPair(at + 2 * (pairs - 1)) : pen;
        SCURVE segment;
        switch (command) {
            case kPathMoveTo:
            case kPathWideMoveTo:
                pen = end;
                break;
            case kPathLineTo:
            case kPathWideLineTo:
                segment.setLine(pen, end);
                addSegmentBounds(segment.bounds(), margin, fillBounds, strokeBounds);
                pen = end;
                break;
            case kPathCurveTo:
                segment.set(pen, roundedPair(at), end);
                addSegmentBounds(segment.bounds(), margin, fillBounds, strokeBounds);
                pen = end;
                break;
            case kPathCubicCurveTo:
                if (drawsCubics(swfVersion)) {
                    CubicCurve cubic{
                        {{float(pen.x), float(pen.y)}, {at[0], at[1]}, {at[2], at[3]}, {at[4], at[5]}}};
                    SRECT box;
                    floatRectToSRECT(box, cubicBounds(cubic));
                    addSegmentBounds(box, margin, fillBounds, strokeBounds);
                    pen = end;
                }
                break;
            default:
                break;
        }
    }
}

void PathDataStore::pointBounds(const TriangleRange& range, int32_t width, uint16_t miterLimit,
                                SRECT& fillBounds, SRECT& strokeBounds) const {
    uint32_t dataEnd = std::min(range.endData, m_data.count);
    for (uint64_t d = range.firstData; d + 2 <= dataEnd; d += 2) {
        SPOINT p = roundedPair(m_data.elements + d);
        srectUnionPoint(fillBounds, p);
        srectUnionPoint(strokeBounds, p);
    }
    strokeBounds.expand(strokeMargin(width, miterLimit));
}
