// Opaque sprites (a backdrop): Sprite.glsl without blending and without dropping clear parts,
// so that the rasterizer can test depth before shading and write colours straight.
#pragma cull off
#include "../Include/Sprite.glsl"

#ifdef FRAGMENT
void main() { o_Color = vec4((texture(_MainTex, v_UV) * _Color).rgb, 1.0); }
#endif
