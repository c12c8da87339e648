// The fluid's smoothing kernel, one direction of a separable 7-tap tent: billboard texels hold
// (normal x, normal y, view depth, 1) and empty texels 0, so the average's alpha is the
// coverage and its other channels divided by the alpha are coverage-weighted means.
uniform sampler2D _MainTex;
uniform vec4 _BlurStep;  // one tap's offset in uv

vec4 FluidBlur(vec2 uv) {
  vec4 sum = vec4(0.0);
  for (int i = -3; i <= 3; ++i) sum += texture(_MainTex, uv + _BlurStep.xy * float(i)) * float(4 - abs(i));
  return sum * (1.0 / 16.0);
}
