// The camera space 3D nodes are drawn and pointed at in, in the stage's
// sub-pixels at factor F: the parent's stage matrix acts on x and y, depth
// scales like them (F / 20 a twip), the projection centre sits on the axis
// and the plane z = 0 lies one focal length away, so that an unturned node
// at z = 0 shows where and as large as its 2D self would.
#pragma once

#include <cstdint>

class SObject;
struct MATRIX;
struct MATRIX3D;
struct PerspectiveProjectionRecord;

// The node's camera fitted to the stage it is shown on at factor F, the
// display matrix left as the identity.
void fitCamera3D(SObject& node, int32_t factor, PerspectiveProjectionRecord& camera);
// Twips under `stageMatrix` (twips to stage sub-pixels) into camera space.
void cameraSpace3D(const MATRIX& stageMatrix, int32_t factor, const PerspectiveProjectionRecord& camera,
                   MATRIX3D& out);
// A stage point (pixels) on the plane of a 3D node, in the node's pixels
// (x, y, z, w); false, with NaN coordinates, when the plane is seen edge on
// or the node's matrix is singular.
bool stagePointOnPlane3D(SObject& node, float x, float y, float out[4]);
