// Triangles stated by three world points, as the tests state them: each point is placed in
// camera space and handed to the renderer's own drawing, as a mesh hands its grid points.
#pragma once
#include "render/RenderInternal.h"

namespace torvane::testscene {

inline FramePoint AtWorld(const float p[3]) { return {{p[0], p[1], p[2]}, ToCameraSpace(p[0], p[1], p[2])}; }

inline void DrawFlatTriangle(const float p0[3], const float p1[3], const float p2[3], uint8_t red, uint8_t green,
                             uint8_t blue) {
  DrawFlatTriangleAt(AtWorld(p0), AtWorld(p1), AtWorld(p2), red, green, blue);
}

inline void DrawTexturedTriangle(const float p0[3], const float p1[3], const float p2[3], int32_t u0, int32_t v0,
                                 int32_t u1, int32_t v1, int32_t u2, int32_t v2, const Texture& texture) {
  DrawTexturedTriangleAt(AtWorld(p0), AtWorld(p1), AtWorld(p2), {u0, v0}, {u1, v1}, {u2, v2}, texture);
}

}  // namespace torvane::testscene
