// The fluid renderer's second smoothing pass, down, which also lights the smoothed surface at
// the fluid's size, so that the full-screen composite only has to look it up. Out: the water's
// colour, premultiplied: a clear body of the fluid colour, foam at its edges, its highlights added on top.
#pragma depth_test off
#pragma depth_write off
#pragma cull off
precision highp float;
precision highp int;

#include "../Include/FullScreen.glsl"

#ifdef FRAGMENT
#include "../Include/FluidBlur.glsl"
uniform vec4 _FluidColor;  // alpha: the body's opacity where the water is thick
in vec2 v_UV;
out vec4 o_Color;
void main() {
  vec4 s = FluidBlur(v_UV);
  if (s.a <= 1e-4) {
    o_Color = vec4(0.0);
    return;
  }
  vec2 nxy = s.xy / s.a;
  // Averaging flattens the normals; z faces the camera (view space looks along +z).
  vec3 n = normalize(vec3(nxy, -sqrt(max(1.0 - dot(nxy, nxy), 0.04))));
  vec3 l = normalize(vec3(-0.3, 0.8, -0.5));
  float diffuse = max(dot(n, l), 0.0);
  float specular = pow(max(dot(reflect(-l, n), vec3(0.0, 0.0, -1.0)), 0.0), 20.0);
  float rim = pow(1.0 - abs(n.z), 2.0);
  float coverage = smoothstep(0.2, 0.55, s.a);
  // Clear where the water is thick, so what lies behind it shows through; white foam where the
  // column thins out at its edges and where the surface turns away from the view.
  float body = coverage * _FluidColor.a;
  float foam = coverage * clamp((1.0 - smoothstep(0.4, 0.7, s.a)) * 0.55 + rim * 0.3, 0.0, 0.7);
  vec3 water = _FluidColor.rgb * (0.6 + 0.6 * diffuse) * body;
  vec3 froth = vec3(0.62, 0.85, 1.0) * foam * (1.0 - body);
  float shine = min(1.0, 1.1 * specular * coverage);
  o_Color = vec4(water + froth + vec3(shine), min(1.0, body + foam * (1.0 - body) + 0.5 * shine));
}
#endif
