// Paints into a mesh's own texture: each triangle is drawn at its UVs, and a texel takes the
// brush where its world position lies inside the brush. _BrushMatrix takes world positions
// into brush space, where the brush is the unit sphere (SPHERE) or the box -1..1 projected
// along +z (DECAL). The viewport covers only the part of the texture near the brush.
#pragma blend alpha
#pragma depth_write off
#pragma depth_test off
#pragma cull off
precision highp float;
precision highp int;

uniform mat4 u_ObjectToWorld;
uniform mat3 u_NormalMatrix;
uniform mat4 _BrushMatrix;
uniform vec4 _BrushColor;
uniform vec4 _BrushParams;  // pressure, hardness, seed, uses _BrushTex (0 or 1)
uniform vec4 _BrushForward;  // the decal's projection direction in world space
uniform vec4 _UVRect;        // the part of the texture drawn: x, y, width, height in 0..1
uniform sampler2D _BrushTex;

#ifdef VERTEX
in vec3 in_Position;
in vec3 in_Normal;
in vec4 in_TexCoord0;
out vec3 v_Brush;
out vec3 v_Normal;
void main() {
  v_Brush = (_BrushMatrix * (u_ObjectToWorld * vec4(in_Position, 1.0))).xyz;
  v_Normal = u_NormalMatrix * in_Normal;
  gl_Position = vec4((in_TexCoord0.xy - _UVRect.xy) / _UVRect.zw * 2.0 - 1.0, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT
in vec3 v_Brush;
in vec3 v_Normal;
out vec4 o_Color;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

void main() {
  // Most texels lie outside the brush: leave them before anything else is computed.
#ifdef DECAL
  if (any(greaterThan(abs(v_Brush), vec3(1.0)))) discard;
  if (dot(v_Normal, _BrushForward.xyz) >= 0.0) discard;
  float d = max(abs(v_Brush.x), abs(v_Brush.y));
#else
  float d = length(v_Brush);
  if (d > 1.0) discard;
#endif
  float pressure = _BrushParams.x;
  float hardness = clamp(_BrushParams.y, 0.0, 0.999);
  // A ragged rim: the edge moves in by up to 12% by angle around the brush, fixed per seed.
  float turn = (atan(v_Brush.y, v_Brush.x) + 3.14159265) * 4.0;
  float cell = floor(turn);
  float rim = 1.0 - 0.12 * mix(Hash(vec2(cell, _BrushParams.z)), Hash(vec2(cell + 1.0, _BrushParams.z)), fract(turn));
  d /= rim;
  if (d > 1.0) discard;
  float strength = 1.0 - smoothstep(hardness, 1.0, d);
  vec4 brush = _BrushColor;
  if (_BrushParams.w > 0.5) brush *= texture(_BrushTex, v_Brush.xy * 0.5 + 0.5);
  o_Color = vec4(brush.rgb, brush.a * strength * pressure);
}
#endif
