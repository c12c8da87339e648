// What the lit mesh shaders share: the uniforms, the vertex stage (the normal and the vertex
// colour on to the fragment) and the light's direction (the global _LightDirection, pointing
// from the light; without one, a light above and in front of the board).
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
vec3 TowardsTheLight() {
  return dot(_LightDirection.xyz, _LightDirection.xyz) > 1e-8 ? normalize(-_LightDirection.xyz)
                                                               : normalize(vec3(-0.35, 0.55, -1.0));
}
#endif
