// UI graphics: vertex colour times the image (the glyph atlas for text and plain colours),
// blended over what is already drawn, in screen pixels.
#pragma blend alpha
#pragma depth_write off
#pragma depth_test off
#pragma cull off
precision highp float;
precision highp int;

uniform mat4 u_ViewProjection;
uniform sampler2D _MainTex;

#ifdef VERTEX
in vec3 in_Position;
in vec4 in_Color;
in vec4 in_TexCoord0;
out vec4 v_Color;
out vec2 v_TexCoord;
void main() {
  v_Color = in_Color;
  v_TexCoord = in_TexCoord0.xy;
  gl_Position = u_ViewProjection * vec4(in_Position, 1.0);
}
#endif

#ifdef FRAGMENT
in vec4 v_Color;
in vec2 v_TexCoord;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_TexCoord) * v_Color; }
#endif
