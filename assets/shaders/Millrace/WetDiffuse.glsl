// Opaque meshes that stand in the stream: Diffuse's light, darkened a little as wet wood or
// paint is, with a sharp white highlight and a bright rim where the faces turn away, so that
// they glisten as they turn. The camera looks along +z; the highlight takes that view.
precision highp float;
precision highp int;

uniform mat4 u_ObjectToWorld;
uniform mat3 u_NormalMatrix;
uniform mat4 u_ViewProjection;
uniform vec4 _Color;
uniform vec4 _LightDirection;

#ifdef VERTEX
in vec3 in_Position;
in vec3 in_Normal;
in vec4 in_Color;
out vec3 v_Normal;
out vec4 v_Color;
void main() {
  v_Normal = u_NormalMatrix * in_Normal;
  v_Color = in_Color;
  gl_Position = u_ViewProjection * (u_ObjectToWorld * vec4(in_Position, 1.0));
}
#endif

#ifdef FRAGMENT
in vec3 v_Normal;
in vec4 v_Color;
out vec4 o_Color;
void main() {
  vec3 l = dot(_LightDirection.xyz, _LightDirection.xyz) > 1e-8 ? normalize(-_LightDirection.xyz)
                                                                 : normalize(vec3(-0.35, 0.55, -1.0));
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
