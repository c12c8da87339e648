// The billboard draw a fluid renderer asks for: spheres grown by _RadiusScale, nearest first,
// writing their view-space normal's x and y, the view depth of the hit, and full coverage.
// Each quad is moved along the view rays to the sphere's front (it covers the same pixels), so
// the depth test runs before the fragment stage; at the fluid's size one depth a sphere is
// as good as the true one.
#pragma instance_buffer _Properties
#pragma cull back
precision highp float;
precision highp int;

#include "../Include/Bubbles.glsl"

uniform float _RadiusScale;

#ifdef VERTEX
in vec3 in_Normal;  // corner offsets
void main() {
  BubbleVertex(in_Normal.xy, _RadiusScale > 0.0 ? _RadiusScale : 1.0);
  if (v_BubbleInvRadius > 0.0) {
    float d = length(v_BubbleSphere.xyz);
    gl_Position = u_Projection * vec4(v_BubbleRay * max(d - 1.0 / v_BubbleInvRadius, 0.0) / d, 1.0);
  }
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
