// The stream's direct draw: lit, opaque spheres in the global particle colour.
#pragma instance_buffer _Properties
#pragma cull back
precision highp float;
precision highp int;

#include "../Include/Bubbles.glsl"

uniform vec4 _VQParticleColor;
uniform vec4 _LightDirection;

#ifdef VERTEX
in vec3 in_Normal;  // corner offsets
void main() { BubbleVertex(in_Normal.xy, 1.0); }
#endif

#ifdef FRAGMENT
out vec4 o_Color;
void main() {
  vec3 hit, normal;
  if (!BubbleHit(hit, normal)) discard;
  gl_FragDepth = BubbleDepth(hit);
  vec3 n = BubbleWorldNormal(normal);
  vec3 l = dot(_LightDirection.xyz, _LightDirection.xyz) > 1e-8 ? normalize(-_LightDirection.xyz)
                                                                 : normalize(vec3(-0.3, 1.0, -0.4));
  float diffuse = max(dot(n, l), 0.0);
  float rim = pow(1.0 - max(-normal.z, 0.0), 3.0);
  vec3 colour = _VQParticleColor.rgb * (0.45 + 0.55 * diffuse) + vec3(0.35) * rim;
  o_Color = vec4(colour, _VQParticleColor.a);
}
#endif
