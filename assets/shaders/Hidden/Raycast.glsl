// Replacement shader of the GPU ray test: the nearest surface's normal mapped to [0, 1] in
// rgb, its distance from the camera over the far plane in alpha (never 0 for a surface).
// Instanced draws are the bubbles, placed from the global "_Properties".
#pragma instance_buffer _Properties
#pragma cull back
#pragma depth_test less
precision highp float;
precision highp int;

uniform vec4 u_CameraPlanes;  // near, far, 1 / far

float EncodeDistance(float distance) { return max(distance * u_CameraPlanes.z, 1.0 / 255.0); }

#ifdef INSTANCE_BUFFER
#include "../Include/Bubbles.glsl"

#ifdef VERTEX
in vec3 in_Normal;  // corner offsets
void main() { BubbleVertex(in_Normal.xy, 1.0); }
#endif

#ifdef FRAGMENT
out vec4 o_Color;
void main() {
  vec3 hit, normal;
  if (!BubbleHit(hit, normal)) discard;
  gl_FragDepth = BubbleDepth(hit);
  o_Color = vec4(BubbleWorldNormal(normal) * 0.5 + 0.5, EncodeDistance(length(hit)));
}
#endif

#else
uniform mat4 u_ObjectToWorld;
uniform mat3 u_NormalMatrix;
uniform mat4 u_ViewProjection;
uniform vec4 u_CameraPosition;

#ifdef VERTEX
in vec3 in_Position;
in vec3 in_Normal;
out vec3 v_World;
out vec3 v_Normal;
void main() {
  vec4 world = u_ObjectToWorld * vec4(in_Position, 1.0);
  v_World = world.xyz;
  v_Normal = u_NormalMatrix * in_Normal;
  gl_Position = u_ViewProjection * world;
}
#endif

#ifdef FRAGMENT
in vec3 v_World;
in vec3 v_Normal;
out vec4 o_Color;
void main() {
  vec3 n = normalize(v_Normal);
  o_Color = vec4(n * 0.5 + 0.5, EncodeDistance(length(v_World - u_CameraPosition.xyz)));
}
#endif
#endif
