// The fluid renderer's first smoothing pass, across: neighbouring bubbles start to melt into
// one surface.
#pragma depth_test off
#pragma depth_write off
#pragma cull off
precision highp float;
precision highp int;

#include "../Include/FullScreen.glsl"

#ifdef FRAGMENT
#include "../Include/FluidBlur.glsl"
in vec2 v_UV;
out vec4 o_Color;
void main() { o_Color = FluidBlur(v_UV); }
#endif
