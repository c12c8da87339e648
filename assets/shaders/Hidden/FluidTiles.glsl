// The fluid renderer's tile grid: for each corner of the composite's tiles, whether any
// billboard lies near it (near enough for the smoothing and the composite's bilinear lookups to
// reach the tiles around it), and the coverage-weighted view depth of the billboards there
// (the far plane where there are none).
#pragma depth_test off
#pragma depth_write off
#pragma cull off
precision highp float;
precision highp int;

uniform highp sampler2D _MainTex;  // the billboards: normal x, y, view depth, coverage
uniform vec4 _TileShape;           // tile size in surface texels, half window, 0, 0
uniform vec4 u_CameraPlanes;

#include "../Include/FullScreen.glsl"

#ifdef FRAGMENT
out vec4 o_Color;
void main() {
  ivec2 size = textureSize(_MainTex, 0);
  ivec2 centre = ivec2(gl_FragCoord.xy - 0.5) * int(_TileShape.x);
  int half_ = int(_TileShape.y);
  float covered = 0.0, depth = 0.0;
  for (int y = -half_; y < half_; ++y)
    for (int x = -half_; x < half_; ++x) {
      vec4 t = texelFetch(_MainTex, clamp(centre + ivec2(x, y), ivec2(0), size - 1), 0);
      covered += t.a;
      depth += t.z * t.a;
    }
  o_Color = covered > 0.0 ? vec4(1.0, depth / covered, 0.0, 0.0) : vec4(0.0, u_CameraPlanes.y, 0.0, 0.0);
}
#endif
