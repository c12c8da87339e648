// The billboard draw a fluid renderer asks for: spheres grown by _RadiusScale, nearest first
// by their quads' depth (the depth test stays early, before any shading), writing their view-space normal's x and y, the view depth of the hit,
// and full coverage.
// With BILLBOARD_RECORD_TEXELS the draw is plain triangles, three vertices per record in order,
// and each vertex fetches its record from the buffer as texels (112 bytes: 7 texels), which
// software rasterizers draw far faster than as many one-triangle instances.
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
#ifdef BILLBOARD_RECORD_TEXELS
uniform highp usamplerBuffer _Properties;
void main() {
  int first = (gl_VertexID / 3) * 7;
  float diameter = uintBitsToFloat(texelFetch(_Properties, first).x);       // the matrix's x scale
  vec3 centre = uintBitsToFloat(texelFetch(_Properties, first + 3).xyz);    // its translation
  bool alive = int(texelFetch(_Properties, first + 5).x) == 1;             // the state
  BubbleVertexAt(centre, diameter, alive, in_Normal.xy, _RadiusScale > 0.0 ? _RadiusScale : 1.0);
}
#else
void main() { BubbleVertex(in_Normal.xy, _RadiusScale > 0.0 ? _RadiusScale : 1.0); }
#endif
#endif

#ifdef FRAGMENT
out vec4 o_Color;
void main() {
  vec3 hit, normal;
  if (!BubbleHit(hit, normal)) discard;
  o_Color = vec4(normal.xy, hit.z, 1.0);
}
#endif
