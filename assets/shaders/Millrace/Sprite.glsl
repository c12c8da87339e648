// Sprites: a textured quad tinted by _Color. What shows of a sprite writes depth (its clear
// parts are dropped), so the water, composited after the scene, stays behind a sprite that
// stands in front of it.
#pragma blend alpha
#pragma cull off
#include "../Include/Sprite.glsl"

#ifdef FRAGMENT
void main() {
  o_Color = texture(_MainTex, v_UV) * _Color;
  if (o_Color.a < 0.1) discard;
}
#endif
