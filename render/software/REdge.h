// REdge: one outline segment handed to the rasterizer, a quadratic curve or
// a line on the sub-pixel grid, stored with y0 <= y1. It covers rows
// [y0, y1) and bounds its fills by one of three rules.
#pragma once

#include <cstdint>

#include "display/geometry/Curve.h"

class RColor;

enum EdgeRule : uint8_t {
    kRuleTwoSided = 0,  // toggles colour1 and colour2
    kRuleEvenOdd = 1,   // toggles colour1
    kRuleWinding = 2,   // adds dir to colour1's winding count
};

struct REdge {
    REdge* next = nullptr;        // the next edge of the shape
    REdge* bucketNext = nullptr;  // the rasterizer's row bucket, while queued
    RColor* colour1 = nullptr;
    RColor* colour2 = nullptr;  // two-sided edges only
    SCURVE curve{};             // anchor1 (x0, y0), control, anchor2 (x1, y1)
    uint8_t rule = kRuleEvenOdd;
    int16_t dir = 1;   // +1 or −1 for winding edges
    uint32_t tag = 0;  // the edge builders' own; never read here
};
