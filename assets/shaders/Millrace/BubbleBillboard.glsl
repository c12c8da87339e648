// The billboard draw a fluid renderer asks for: spheres grown by _RadiusScale, nearest first
// by their quads' depth (the depth test stays early, before any shading), writing their view-space normal's x and y, the view depth of the hit,
// and full coverage.
// With BILLBOARD_RECORD_TEXELS the draw is plain triangles that fetch their records (see
// Bubbles.glsl), which software rasterizers draw far faster than as many one-triangle instances.
#pragma instance_buffer _Properties
#pragma cull back
#ifdef BILLBOARD_RECORD_TEXELS
#extension GL_OES_texture_buffer : require
#endif
precision highp float;
precision highp int;

#include "../Include/Bubbles.glsl"

uniform float _RadiusScale;

#ifdef VERTEX
in vec3 in_Normal;  // corner offsets
void main() {
  BubbleVertexAt(BubbleRecordCentre(), BubbleRecordDiameter(), BubbleRecordAlive(), in_Normal.xy,
                 _RadiusScale > 0.0 ? _RadiusScale : 1.0);
}
#endif

#ifdef FRAGMENT
out vec4 o_Color;
void main() {
  vec3 hit, normal;
  if (!BubbleHit(hit, normal)) discard;
  o_Color = vec4(normal.xy, hit.z, 1.0);
}
#endif
