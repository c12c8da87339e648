// Lines: ribbons coloured per vertex, seen from both sides, blended by their alpha.
#pragma blend alpha
#pragma cull off
#include "../Include/VertexColour.glsl"
