// One translucent colour, for debug drawing: _Color only, both faces, no depth writes.
#pragma blend alpha
#pragma depth_write off
#pragma cull off
precision highp float;

uniform mat4 u_ObjectToWorld;
uniform mat4 u_ViewProjection;
uniform vec4 _Color;

#ifdef VERTEX
in vec3 in_Position;
void main() { gl_Position = u_ViewProjection * (u_ObjectToWorld * vec4(in_Position, 1.0)); }
#endif

#ifdef FRAGMENT
out vec4 o_Color;
void main() { o_Color = _Color; }
#endif
