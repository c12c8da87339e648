// Opaque meshes: _Color times the vertex colour, lit by one directional light and a constant
// ambient term.
#include "../Include/Lit.glsl"

#ifdef FRAGMENT
void main() {
  float diffuse = max(dot(normalize(v_Normal), TowardsTheLight()), 0.0);
  vec4 base = _Color * v_Color;
  o_Color = vec4(base.rgb * (0.35 + 0.65 * diffuse), base.a);
}
#endif
