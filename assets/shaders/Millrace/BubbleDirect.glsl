// The stream's direct draw: lit, opaque spheres in the global particle colour.
#pragma instance_buffer _Properties
#pragma cull back
precision highp float;
precision highp int;

#include "../Include/Bubbles.glsl"

uniform vec4 _VQParticleColor;
uniform vec4 _LightDirection;  // world, pointing from the light; a default when unset

#ifdef VERTEX
in vec3 in_Normal;  // corner offsets
flat out vec3 v_Light;  // towards the light, in view space
void main() {
  BubbleVertex(in_Normal.xy, 1.0);
  vec3 l = dot(_LightDirection.xyz, _LightDirection.xyz) > 1e-8 ? -_LightDirection.xyz : vec3(-0.3, 1.0, -0.4);
  v_Light = normalize(mat3(u_View) * l);
}
#endif

#ifdef FRAGMENT
flat in vec3 v_Light;
out vec4 o_Color;
void main() {
  vec3 hit, normal;
  if (!BubbleHit(hit, normal)) discard;
  gl_FragDepth = BubbleDepth(hit);
  float diffuse = max(dot(normal, v_Light), 0.0);
  float rim = 1.0 - max(-normal.z, 0.0);
  o_Color = vec4(_VQParticleColor.rgb * (0.45 + 0.55 * diffuse) + vec3(0.35) * (rim * rim * rim), _VQParticleColor.a);
}
#endif
