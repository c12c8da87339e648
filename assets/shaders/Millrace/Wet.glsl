// A washable surface: its painted texture (_MainTex) lit by one directional light, splats
// projected onto it from _ProjectedTexture through _SplatMatrix (world to projector space,
// 1/size in _SplatScale), darker and glossier as _Wetness goes from 0.9 (dry) to 1 (soaked),
// with moving ripples in the light as strong as _RippleStrength.
precision highp float;
precision highp int;

uniform mat4 u_ObjectToWorld;
uniform mat3 u_NormalMatrix;
uniform mat4 u_ViewProjection;
uniform vec4 u_CameraPosition;
uniform vec4 _Color;
uniform vec4 _LightDirection;
uniform vec4 _Time;  // seconds, set every frame by the renderer
uniform sampler2D _MainTex;
uniform sampler2D _ProjectedTexture;
uniform mat4 _SplatMatrix;
uniform float _SplatScale;
uniform float _Wetness;
uniform float _RippleStrength;

#ifdef VERTEX
in vec3 in_Position;
in vec3 in_Normal;
in vec4 in_TexCoord0;
out vec3 v_World;
out vec3 v_Normal;
out vec2 v_UV;
void main() {
  vec4 world = u_ObjectToWorld * vec4(in_Position, 1.0);
  v_World = world.xyz;
  v_Normal = u_NormalMatrix * in_Normal;
  v_UV = in_TexCoord0.xy;
  gl_Position = u_ViewProjection * world;
}
#endif

#ifdef FRAGMENT
in vec3 v_World;
in vec3 v_Normal;
in vec2 v_UV;
out vec4 o_Color;

// Rings spreading from three fixed points of the texture, summed.
vec2 Ripple(vec2 uv, float t) {
  vec2 slope = vec2(0.0);
  for (int i = 0; i < 3; ++i) {
    vec2 centre = vec2(0.2 + 0.3 * float(i), 0.7 - 0.25 * float(i));
    vec2 d = uv - centre;
    float r = length(d) + 1e-4;
    float wave = cos(60.0 * r - 5.0 * t - float(i) * 2.1) * exp(-3.0 * r);
    slope += d / r * wave;
  }
  return slope;
}

void main() {
  vec3 n = normalize(v_Normal);
  vec3 tangent = normalize(abs(n.y) < 0.9 ? cross(n, vec3(0.0, 1.0, 0.0)) : cross(n, vec3(1.0, 0.0, 0.0)));
  vec3 bitangent = cross(n, tangent);
  vec2 slope = Ripple(v_UV, _Time.x) * _RippleStrength;
  n = normalize(n + 0.9 * (slope.x * tangent + slope.y * bitangent));

  vec4 albedo = _Color * texture(_MainTex, v_UV);
  vec3 p = (_SplatMatrix * vec4(v_World, 1.0)).xyz * _SplatScale;
  vec2 splatUV = p.xy + 0.5;
  if (all(greaterThanEqual(splatUV, vec2(0.0))) && all(lessThanEqual(splatUV, vec2(1.0))) && abs(p.z) <= 1.0) {
    vec4 splat = texture(_ProjectedTexture, splatUV);
    albedo.rgb = mix(albedo.rgb, splat.rgb, splat.a);
  }

  float wet = clamp((_Wetness - 0.9) * 10.0, 0.0, 1.0);
  vec3 l = dot(_LightDirection.xyz, _LightDirection.xyz) > 1e-8 ? normalize(-_LightDirection.xyz)
                                                                 : normalize(vec3(-0.3, 1.0, -0.4));
  vec3 v = normalize(u_CameraPosition.xyz - v_World);
  float diffuse = max(dot(n, l), 0.0);
  float specular = pow(max(dot(n, normalize(l + v)), 0.0), mix(8.0, 60.0, wet)) * mix(0.05, 0.6, wet);
  vec3 base = albedo.rgb * mix(1.0, 0.55, wet);
  // The rings catch the light as a film of water does, whatever the light's direction.
  float shimmer = max(slope.x + slope.y, 0.0) * 0.22;
  o_Color = vec4(base * (0.35 + 0.65 * diffuse) + vec3(specular + shimmer * wet), albedo.a);
}
#endif
