// The fluid renderer's tile grid: for each corner of the composite's tiles, whether the lit
// surface shows anything anywhere near it (within half a tile, plus a texel for the composite's bilinear
// lookups), and the coverage-weighted view depth of the billboards around it (looking a little
// further, as far as the smoothing spreads the water; the far plane where there are none).
#pragma depth_test off
#pragma depth_write off
#pragma cull off
precision highp float;
precision highp int;

uniform highp sampler2D _MainTex;  // the billboards: normal x, y, view depth, coverage
uniform sampler2D _Shaded;         // the lit surface, premultiplied
uniform vec4 _TileShape;           // tile size in surface texels (4)
uniform vec4 u_CameraPlanes;

#include "../Include/FullScreen.glsl"

#ifdef FRAGMENT
// Fixed windows (the renderer's tiles are 4 texels): half a tile and a texel for what shows;
// for the depth, as far as the smoothing spreads the water, sampled every other texel.
const int SHOWN_HALF = 3;
const int DEPTH_HALF = 4;  // in steps of 2 texels
out vec4 o_Color;
void main() {
  ivec2 last = textureSize(_MainTex, 0) - 1;
  ivec2 centre = ivec2(gl_FragCoord.xy - 0.5) * int(_TileShape.x);
  float shown = 0.0;
  for (int y = -SHOWN_HALF; y < SHOWN_HALF; ++y)
    for (int x = -SHOWN_HALF; x < SHOWN_HALF; ++x)
      shown = max(shown, dot(texelFetch(_Shaded, clamp(centre + ivec2(x, y), ivec2(0), last), 0), vec4(1.0)));
  if (shown <= 0.0) {
    o_Color = vec4(0.0, u_CameraPlanes.y, 0.0, 0.0);
    return;
  }
  float covered = 0.0, depth = 0.0;
  for (int y = -DEPTH_HALF; y < DEPTH_HALF; ++y)
    for (int x = -DEPTH_HALF; x < DEPTH_HALF; ++x) {
      vec4 t = texelFetch(_MainTex, clamp(centre + ivec2(x, y) * 2 + 1, ivec2(0), last), 0);
      covered += t.a;
      depth += t.z * t.a;
    }
  o_Color = vec4(1.0, covered > 0.0 ? depth / covered : u_CameraPlanes.y, 0.0, 0.0);
}
#endif
