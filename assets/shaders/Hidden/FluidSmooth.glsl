// The fluid renderer's smoothing: a 9 x 9 tent blur of the billboards' normals and coverage,
// so neighbouring bubbles melt into one surface.
#pragma depth_test off
#pragma depth_write off
#pragma cull off
precision highp float;
precision highp int;

uniform sampler2D _MainTex;
uniform vec4 _TexelSize;  // 1/width, 1/height

#include "../Include/FullScreen.glsl"

#ifdef FRAGMENT
in vec2 v_UV;
out vec4 o_Color;
void main() {
  vec4 sum = vec4(0.0);
  float weight = 0.0;
  for (int y = -4; y <= 4; ++y)
    for (int x = -4; x <= 4; ++x) {
      float w = float(5 - abs(x)) * float(5 - abs(y));
      sum += texture(_MainTex, v_UV + vec2(float(x), float(y)) * _TexelSize.xy * 1.5) * w;
      weight += w;
    }
  o_Color = sum / weight;
}
#endif
