// The billboard draw a fluid renderer asks for: spheres grown by _RadiusScale, writing their
// true depth and their view-space normal (mapped to [0, 1]) with the colour's alpha.
#pragma instance_buffer _Properties
#pragma cull back
precision highp float;
precision highp int;

#include "../Include/Bubbles.glsl"

uniform float _RadiusScale;
uniform vec4 _VQParticleColor;

#ifdef VERTEX
in vec3 in_Normal;  // corner offsets
void main() { BubbleVertex(in_Normal.xy, _RadiusScale > 0.0 ? _RadiusScale : 1.0); }
#endif

#ifdef FRAGMENT
out vec4 o_Color;
void main() {
  vec3 hit, normal;
  if (!BubbleHit(hit, normal)) discard;
  gl_FragDepth = BubbleDepth(hit);
  o_Color = vec4(normal * 0.5 + 0.5, _VQParticleColor.a);
}
#endif
