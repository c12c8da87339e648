// The fluid renderer's composite: the smoothed surface lit as water over the scene.
#pragma blend alpha
#pragma depth_test off
#pragma depth_write off
#pragma cull off
precision highp float;
precision highp int;

uniform sampler2D _MainTex;
uniform vec4 _FluidColor;

#include "../Include/FullScreen.glsl"

#ifdef FRAGMENT
in vec2 v_UV;
out vec4 o_Color;
void main() {
  vec4 s = texture(_MainTex, v_UV);
  float coverage = smoothstep(0.15, 0.55, s.a);
  if (coverage <= 0.001) discard;
  vec3 n = normalize(s.rgb / max(s.a, 1e-3) * 2.0 - 1.0);
  vec3 l = normalize(vec3(-0.3, 0.8, -0.5));
  float diffuse = max(dot(n, l), 0.0);
  float specular = pow(max(dot(reflect(-l, n), vec3(0.0, 0.0, -1.0)), 0.0), 24.0);
  float rim = pow(1.0 - abs(n.z), 2.0);
  vec3 colour = _FluidColor.rgb * (0.55 + 0.45 * diffuse) + vec3(0.9) * specular + _FluidColor.rgb * 0.35 * rim;
  o_Color = vec4(colour, coverage * _FluidColor.a);
}
#endif
