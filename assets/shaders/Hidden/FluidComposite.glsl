// The fluid renderer's composite: the lit surface over the scene, tested against the scene's
// depth so that what stands in front of the water stays in front of it. Premultiplied: the
// body is translucent, the highlights add on top.
#pragma blend premultiplied
#pragma depth_test lequal
#pragma depth_write off
#pragma cull off
precision highp float;
precision highp int;

uniform sampler2D _MainTex;  // light, specular, coverage, view depth
uniform vec4 _FluidColor;
uniform mat4 u_Projection;

#include "../Include/FullScreen.glsl"

#ifdef FRAGMENT
in vec2 v_UV;
out vec4 o_Color;
void main() {
  vec4 s = texture(_MainTex, v_UV);
  float coverage = smoothstep(0.15, 0.55, s.z);
  if (coverage <= 0.002) discard;
  float z = u_Projection[2][2] * s.w + u_Projection[3][2];
  float w = u_Projection[2][3] * s.w + u_Projection[3][3];
  gl_FragDepth = clamp(z / w * 0.5 + 0.5, 0.0, 1.0);
  float body = coverage * _FluidColor.a;
  o_Color = vec4(_FluidColor.rgb * s.x * body + vec3(s.y * coverage), body);
}
#endif
