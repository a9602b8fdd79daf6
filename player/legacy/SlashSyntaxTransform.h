// Scale and rotation as legacy code under slash syntax reads and writes
// them: computed on the node's matrix itself, in 16.16 fixed form (older
// code over fixed-point content) or in float form, rather than on the
// node's cached script values. Lengths are in 16.16 units throughout.
#pragma once

#include <cstdint>

struct MATRIX;

// Percent: the length of (a, b) (x) or of (c, d) (y).
double slashSyntaxScale(const MATRIX& matrix, bool fixedForm, bool yAxis);
// Degrees: the angle of (a, b).
double slashSyntaxRotation(const MATRIX& matrix, bool fixedForm);
// Rescales one axis keeping its angle; false when the new length is within
// 16 units of the old one (the matrix is left as it was). The matrix ends
// in the form computed in.
bool setSlashSyntaxScale(MATRIX& matrix, bool fixedForm, bool yAxis, double percent);
// Turns the x axis to the angle, the y axis keeping its skew against it;
// false when the elements do not change (in float form: by less than
// 1/4096 each).
bool setSlashSyntaxRotation(MATRIX& matrix, bool fixedForm, double degrees);
