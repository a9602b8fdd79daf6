// The camera space 3D nodes are drawn and pointed at in: the stage's own
// sub-pixels at factor F (twips × F / 20, before any zoom or letterbox of
// the display), depth scaling like x and y, the projection centre on the
// axis and the plane z = 0 one focal length away, so that an unturned node
// at z = 0 shows where and as large as its 2D self would. What is
// projected there reaches the surface drawn into through an affine map (the
// display matrix on the stage, or that and a caching ancestor's placement).
// A 3D node inside 3D ancestors goes through all their 3D matrices.
//
// Inside an ancestor that caches through a cacheAsBitmapMatrix the space
// is that ancestor's own instead of the stage's (its twips as if they were
// the stage's): the projection is drawn into the ancestor's bitmap, and
// the bitmap, placed by the ancestor's transform, shows it on the stage.
// So the picture does not depend on where the ancestor is, and moving it
// keeps its bitmap as it is; points are taken between the stage and that
// space through the ancestor's stage matrix.
#pragma once

#include <cstdint>

class SObject;
struct MATRIX;
struct MATRIX3D;
struct PerspectiveProjectionRecord;
struct SPOINT;
struct SRECT;

// The node's camera fitted to the stage it is shown on at factor F.
void fitCamera3D(SObject& node, int32_t factor, PerspectiveProjectionRecord& camera);
// Twips under `stageMatrix` (twips to stage sub-pixels) into camera space.
void cameraSpace3D(const MATRIX& stageMatrix, int32_t factor, const PerspectiveProjectionRecord& camera,
                   MATRIX3D& out);
// The 3D matrices of the node and of its unbroken line of 3D ancestors,
// the node's first: its twips to the twips of the top one's parent.
// Answers that top 3D node (the node itself when its parent is 2D).
const SObject& get3DMatrix(const SObject& node, MATRIX3D& out);
// Twips of the node's parent to the stage's twips (the stage's root left
// out, scroll offsets in).
void parentStageMatrix(const SObject& node, MATRIX& out);
// The ancestor whose own space is the camera's for the node's 3D line (the
// nearest above the line's top that caches through a cacheAsBitmapMatrix),
// or null for the stage's.
const SObject* cacheMatrixSpace3D(const SObject& node);
// Twips of the top 3D node's parent to the twips of the camera's space.
void parentCameraMatrix(const SObject& top, MATRIX& out);
// The camera's space (twips) to the stage's twips for the node's 3D line:
// false, with the identity, when the space is the stage's.
bool cameraSpaceToStage3D(const SObject& node, MATRIX& out);
// The node's twips to the stage's twips, depth kept: its 3D line's
// matrices and its 2D parents' (a 2D node's own 2D matrix and its
// parents').
void stageMatrix3D(const SObject& node, MATRIX3D& out);
// A point of a 3D node (twips) projected, then onto the stage, in pixels;
// false when it lies at the camera.
bool localPointOnStage3D(SObject& node, const float point[3], float out[2]);
// The node's twips into camera space at factor F.
void nodeToCamera3D(const SObject& node, int32_t factor, const PerspectiveProjectionRecord& camera,
                    MATRIX3D& out);
// The map from the camera space's sub-pixels to those of the surface drawn into,
// given the matrix the pass draws the node with there; false when the
// node's parents collapse it.
bool stageToTarget3D(const SObject& node, int32_t factor, const MATRIX& drawMatrix, MATRIX& out);
// A stage point (pixels) on the plane of a 3D node, in the node's pixels
// (x, y, z, w); false, with NaN coordinates, when the plane is seen edge on
// or the node's matrix is singular.
bool stagePointOnPlane3D(SObject& node, float x, float y, float out[4]);
// Where a hit test's point meets the plane of a 3D node, in the node's
// twips; false when it meets none. The point is one of the display surface
// (sub-pixels under the display matrix), or, for a node whose parent is
// 3D, the parent's twips on its own plane, where the test found it.
bool hitPointOnPlane3D(SObject& node, SPOINT point, SPOINT& out);
// The 3D matrix seen straight on: its x and y rows as a 2D matrix, depth
// and perspective left out.
void straightOnMatrix3D(const MATRIX3D& matrix, MATRIX& out);
// Where a 3D node's subtree shows (its flat content and its 3D children,
// each through its projection) on the display surface, brought back into
// the node's own twips through its 2D matrix there; empty when nothing of
// it lies before the camera. False when the node is on no stage or that
// matrix cannot be inverted.
bool shownBounds3D(SObject& node, bool withoutStrokes, SRECT& out);
