// The vertex stage of full-screen passes: the quad's corners are already in clip space.
#ifdef VERTEX
in vec3 in_Position;
out vec2 v_UV;
void main() {
  v_UV = in_Position.xy * 0.5 + 0.5;
  gl_Position = vec4(in_Position.xy, 0.0, 1.0);
}
#endif
