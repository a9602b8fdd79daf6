// The quantities of a focal gradient along a row, stepped pixel by pixel by
// the span routines of every width alike.
#pragma once

// u and w (whose square root added to u is the position) at the first
// pixel, u's constant step, and w's first and constant second differences.
template <typename Number>
struct FocalTerms {
    Number u, du;
    Number w, dw, ddw;

    // To the next pixel of the row.
    void advance() {
        u += du;
        w += dw;
        dw += ddw;
    }
};
using FocalRow = FocalTerms<double>;
