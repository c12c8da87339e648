// The stream's spray and foam, drawn with the scene at the screen's own resolution, so that they
// stay crisp where the smoothed water is soft. Of the records only two kinds show:
// - bubbles thrown off a collider, told by their speed (a splash leaves slower than
//   _SpraySpeed, while the falling stream is faster) or by rising: small lit drops, whiter
//   the slower they go, so that where the stream strikes a blade it froths;
// - bubbles falling through the pool's surface (_PoolLevel, a world height) and down to
//   _PoolFoamDepth below it: white foam where the stream lands.
// A zero _SpraySpeed or _PoolFoamDepth turns its kind off. Opaque, at the depth of each drop's
// centre (a drop is too small for its roundness to matter against the scene, and the depth
// test stays early), so the water's composite lies over those behind its surface.
#pragma instance_buffer _Properties
#pragma cull back
#ifdef BILLBOARD_RECORD_TEXELS
#extension GL_OES_texture_buffer : require
#endif
precision highp float;
precision highp int;

#include "../Include/Bubbles.glsl"

uniform vec4 _VQParticleColor;
uniform vec4 _LightDirection;  // world, pointing from the light; a default when unset
uniform float _SpraySpeed;
uniform float _PoolLevel;
uniform float _PoolFoamDepth;

#ifdef VERTEX
in vec3 in_Normal;  // corner offsets
flat out vec3 v_Light;   // towards the light, in view space
flat out vec3 v_Colour;  // the drop's own colour
flat out float v_Shine;  // its highlight's strength

void main() {
  // Most records are the falling stream, which this draw leaves out: its speed and height
  // decide before anything else is read.
  vec3 velocity = BubbleRecordVelocity();
  vec3 centre = BubbleRecordCentre();
  float speed = length(velocity);
  float thrown = 0.0, froth = 0.0;
  if (_SpraySpeed > 0.0) {
    thrown = max(1.0 - smoothstep(0.5 * _SpraySpeed, _SpraySpeed, speed), velocity.y > 0.0 ? 1.0 : 0.0);
    froth = 1.0 - smoothstep(0.15 * _SpraySpeed, 0.5 * _SpraySpeed, speed);
  }
  float below = _PoolLevel - centre.y;
  float landed = _PoolFoamDepth > 0.0 && below >= 0.0 ? 1.0 - smoothstep(0.5 * _PoolFoamDepth, _PoolFoamDepth, below) : 0.0;
  float shown = max(thrown, landed);
  if (shown <= 0.05) {
    BubbleHidden();
    v_Light = vec3(0.0);
    v_Colour = vec3(0.0);
    v_Shine = 0.0;
    return;
  }
  // A drop is the water, paler as light scatters in it; foam scatters it all and is white.
  float foam = max(froth, landed);
  v_Colour = mix(mix(_VQParticleColor.rgb, vec3(1.0), 0.45), vec3(0.94, 0.97, 1.0), foam);
  v_Shine = 0.5 * (1.0 - 0.5 * foam);
  // Drops shrink as they fade out of the spray, rather than popping; foam on the pool is
  // bubbles heaped together, larger than a drop.
  float size = mix(0.3, 0.7, shown) + 0.35 * landed;
  BubbleVertexAt(centre, BubbleRecordDiameter() * size, BubbleRecordAlive(), in_Normal.xy, 1.0);
  vec3 l = dot(_LightDirection.xyz, _LightDirection.xyz) > 1e-8 ? -_LightDirection.xyz : vec3(-0.3, 1.0, -0.4);
  v_Light = normalize(mat3(u_View) * l);
}
#endif

#ifdef FRAGMENT
flat in vec3 v_Light;
flat in vec3 v_Colour;
flat in float v_Shine;
out vec4 o_Color;
void main() {
  vec3 hit, normal;
  if (!BubbleHit(hit, normal)) discard;
  float towards = dot(normal, v_Light);
  // The highlight: the light's reflection towards the camera (along -z) to the 24th power, by
  // squaring, which costs CPU rasterizers far less than pow.
  float r = max(v_Light.z - 2.0 * towards * normal.z, 0.0);
  float r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
  o_Color = vec4(v_Colour * (0.6 + 0.4 * max(towards, 0.0)) + vec3(v_Shine * r8 * r8 * r8), 1.0);
}
#endif
