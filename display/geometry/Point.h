// SPOINT, the integer point of the display and render code (twips for
// display objects, sub-pixels in the rasterizer), and the point and vector
// functions that go with it.
#pragma once

#include <cstdint>

struct SPOINT {
    int32_t x;
    int32_t y;
};

inline bool samePoint(SPOINT p, SPOINT q) {
    return p.x == q.x && p.y == q.y;
}

// A + B − (min(A, B) >> 1) of the absolute components: a cheap length within
// about 12% of the true one, used where only an order of magnitude matters.
int32_t pointApproxLength(SPOINT v);
int32_t pointApproxDistance(SPOINT p, SPOINT q);

// sqrt(x² + y²) in single precision, truncated towards zero.
int32_t pointLength(SPOINT v);
int32_t pointDistance(SPOINT p, SPOINT q);

// The direction of p seen from q, in 16.16 degrees.
int32_t pointAngle(SPOINT p, SPOINT q);

// The point at radius from centre in the direction angle (16.16 degrees).
void pointOnCircle(SPOINT& out, int32_t radius, int32_t angle, SPOINT centre);

// Scales v in place to length len; a zero vector stays as it is.
void pointSetLength(SPOINT& v, int32_t len);
