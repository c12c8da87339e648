// Flat colour: _Color times the vertex colour.
#include "../Include/VertexColour.glsl"
