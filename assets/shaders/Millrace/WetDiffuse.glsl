// Opaque meshes that stand in the stream: Diffuse's light, darkened a little as wet wood or
// paint is, with a sharp white highlight and a bright rim where the faces turn away, so that
// they glisten as they turn. The camera looks along +z; the highlight takes that view.
#include "../Include/Lit.glsl"

#ifdef FRAGMENT
void main() {
  vec3 l = TowardsTheLight();
  vec3 n = normalize(v_Normal);
  vec3 toEye = vec3(0.0, 0.0, -1.0);
  float diffuse = max(dot(n, l), 0.0);
  float highlight = pow(max(dot(n, normalize(l + toEye)), 0.0), 48.0);
  float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
  vec4 base = _Color * v_Color;
  vec3 lit = base.rgb * 0.9 * (0.35 + 0.65 * diffuse) + vec3(0.85) * highlight + vec3(0.5, 0.6, 0.7) * rim * 0.25;
  o_Color = vec4(min(lit, vec3(1.0)), base.a);
}
#endif
