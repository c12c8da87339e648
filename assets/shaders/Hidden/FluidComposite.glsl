// The fluid renderer's composite, drawn as a grid of tiles over the screen: tiles with no
// water near them fold away in the vertex stage, and the others carry the water's depth at
// their corners, so the scene's depth test rejects the water behind whatever stands in front
// of it before any shading. The lit surface is already the water's premultiplied colour.
#pragma blend premultiplied
#pragma depth_test lequal
#pragma depth_write off
#pragma cull off
precision highp float;
precision highp int;

uniform sampler2D _MainTex;           // the lit surface
uniform highp sampler2D _FluidTiles;  // per tile corner: water near, view depth
uniform mat4 u_Projection;

#ifdef VERTEX
in vec3 in_Position;    // the corner in clip space
in vec4 in_TexCoord0;   // the corner's grid point; the tile's first grid point
out vec2 v_UV;
void main() {
  ivec2 tile = ivec2(in_TexCoord0.zw);
  float near = texelFetch(_FluidTiles, tile, 0).r + texelFetch(_FluidTiles, tile + ivec2(1, 0), 0).r +
               texelFetch(_FluidTiles, tile + ivec2(0, 1), 0).r + texelFetch(_FluidTiles, tile + ivec2(1, 1), 0).r;
  v_UV = in_Position.xy * 0.5 + 0.5;
  if (near <= 0.0) {
    gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
    return;
  }
  float depth = texelFetch(_FluidTiles, ivec2(in_TexCoord0.xy), 0).g;
  float z = u_Projection[2][2] * depth + u_Projection[3][2];
  float w = u_Projection[2][3] * depth + u_Projection[3][3];
  gl_Position = vec4(in_Position.xy, clamp(z / w, -1.0, 1.0), 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 v_UV;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV); }
#endif
