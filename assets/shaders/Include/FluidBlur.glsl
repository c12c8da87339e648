// The fluid's smoothing kernel, one direction of a separable 7-tap tent (weights 1 2 3 4 3 2 1):
// billboard texels hold (normal x, normal y, view depth, 1) and empty texels 0, so the
// average's alpha is the coverage and its other channels divided by the alpha are
// coverage-weighted means. The surface is filtered linearly, so the taps 1 and 2 texels out
// are read as one lookup between them (weights 3 and 2 at 1.4): five lookups instead of seven.
uniform sampler2D _MainTex;
uniform vec4 _BlurStep;  // one texel's offset in uv

vec4 FluidBlur(vec2 uv) {
  vec2 near = _BlurStep.xy * 1.4, far = _BlurStep.xy * 3.0;
  vec4 sum = texture(_MainTex, uv) * 4.0;
  sum += (texture(_MainTex, uv - near) + texture(_MainTex, uv + near)) * 5.0;
  sum += texture(_MainTex, uv - far) + texture(_MainTex, uv + far);
  return sum * (1.0 / 16.0);
}
