// Opaque sprites (a backdrop): Sprite.glsl without blending and without dropping clear parts,
// so that the rasterizer can test depth before shading and write colours straight.
#pragma cull off
precision highp float;
precision highp int;

uniform mat4 u_ObjectToWorld;
uniform mat4 u_ViewProjection;
uniform vec4 _Color;
uniform vec4 _UVRect;  // x, y, width, height in 0..1
uniform sampler2D _MainTex;

#ifdef VERTEX
in vec3 in_Position;
in vec4 in_TexCoord0;
out vec2 v_UV;
void main() {
  v_UV = _UVRect.xy + in_TexCoord0.xy * _UVRect.zw;
  gl_Position = u_ViewProjection * (u_ObjectToWorld * vec4(in_Position, 1.0));
}
#endif

#ifdef FRAGMENT
in vec2 v_UV;
out vec4 o_Color;
void main() {
  o_Color = vec4((texture(_MainTex, v_UV) * _Color).rgb, 1.0);
}
#endif
