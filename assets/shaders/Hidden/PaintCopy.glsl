// Fills a paintable texture with its base texture: a quad drawn over the whole target at its UVs.
#pragma blend off
#pragma depth_write off
#pragma depth_test off
#pragma cull off
precision highp float;
precision highp int;

uniform sampler2D _MainTex;

#ifdef VERTEX
in vec3 in_Position;
in vec4 in_TexCoord0;
out vec2 v_UV;
void main() {
  v_UV = in_TexCoord0.xy;
  gl_Position = vec4(in_TexCoord0.xy * 2.0 - 1.0, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 v_UV;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV); }
#endif
