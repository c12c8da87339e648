// Flat colour: _Color times the vertex colour. Shared by Millrace/Unlit and Millrace/Line.
precision highp float;
precision highp int;

uniform mat4 u_ObjectToWorld;
uniform mat4 u_ViewProjection;
uniform vec4 _Color;

#ifdef VERTEX
in vec3 in_Position;
in vec4 in_Color;
out vec4 v_Color;
void main() {
  v_Color = in_Color;
  gl_Position = u_ViewProjection * (u_ObjectToWorld * vec4(in_Position, 1.0));
}
#endif

#ifdef FRAGMENT
in vec4 v_Color;
out vec4 o_Color;
void main() { o_Color = _Color * v_Color; }
#endif
