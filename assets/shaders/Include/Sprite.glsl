// What the sprite shaders share: the uniforms (_UVRect picks the sprite's part of the image:
// x, y, width, height in 0..1) and the vertex stage of a textured quad.
precision highp float;
precision highp int;

uniform mat4 u_ObjectToWorld;
uniform mat4 u_ViewProjection;
uniform vec4 _Color;
uniform vec4 _UVRect;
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
#endif
