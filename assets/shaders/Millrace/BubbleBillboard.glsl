// The billboard draw a fluid renderer asks for: spheres grown by _RadiusScale, nearest first
// by their quads' depth (the depth test stays early, before any shading), writing their view-space normal's x and y, the view depth of the hit,
// and full coverage.
#pragma instance_buffer _Properties
#pragma cull back
precision highp float;
precision highp int;

#include "../Include/Bubbles.glsl"

uniform float _RadiusScale;

#ifdef VERTEX
in vec3 in_Normal;  // corner offsets
void main() { BubbleVertex(in_Normal.xy, _RadiusScale > 0.0 ? _RadiusScale : 1.0); }
#endif

#ifdef FRAGMENT
out vec4 o_Color;
void main() {
  vec3 hit, normal;
  if (!BubbleHit(hit, normal)) discard;
  o_Color = vec4(normal.xy, hit.z, 1.0);
}
#endif
