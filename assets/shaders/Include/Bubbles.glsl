// Bubbles drawn straight from the particle buffer: one camera-facing quad per record that
// covers the sphere's silhouette; the fragment stage intersects the view ray with the sphere
// and writes its true depth and normal. Quads are cheaper than sphere meshes on every
// device, and per-instance attributes work where vertex shaders cannot read storage buffers.
// The vertex stage hands the fragment stage everything per sphere it can, flat: on CPU
// rasterizers the fragment work is what a frame costs. Views are perspective.

uniform mat4 u_View;
uniform mat4 u_Projection;
uniform mat4 _GlobalTransformation;

#ifdef VERTEX
in vec4 instancePosition;  // translation column of the record's matrix
in float instanceScale;    // its x scale: the bubble's diameter
in int instanceState;      // 1 while alive

out vec3 v_BubbleRay;             // view-space point of the quad: the ray through the fragment
flat out vec4 v_BubbleSphere;     // view-space centre c, and |c|^2 - r^2
flat out float v_BubbleInvRadius;

void BubbleHidden() {
  v_BubbleRay = vec3(0.0);
  v_BubbleSphere = vec4(0.0);
  v_BubbleInvRadius = 0.0;
  gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
}

// `corner` is the offset of a corner of the shape around the unit disc. Bubbles that are not
// alive, and spheres around the camera, fall outside the clip volume.
void BubbleVertexAt(vec3 position, float diameter, bool alive, vec2 corner, float radiusScale) {
  vec3 world = (_GlobalTransformation * vec4(position, 1.0)).xyz;
  float radius = 0.5 * diameter * length(_GlobalTransformation[0].xyz) * radiusScale;
  vec3 c = (u_View * vec4(world, 1.0)).xyz;
  float d2 = dot(c, c);
  float r2 = radius * radius;
  if (!alive || radius <= 0.0 || d2 <= r2 * 1.0001) {
    BubbleHidden();
    return;
  }
  float d = sqrt(d2);
  vec3 towards = c / d;
  vec3 helper = abs(towards.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
  vec3 right = normalize(cross(helper, towards));
  vec3 up = cross(towards, right);
  // Radius of the silhouette cone where it crosses the plane through the centre.
  float halfSize = radius * d / sqrt(d2 - r2);
  vec3 p = c + (right * corner.x + up * corner.y) * halfSize;
  v_BubbleRay = p;
  v_BubbleSphere = vec4(c, d2 - r2);
  v_BubbleInvRadius = 1.0 / radius;
  gl_Position = u_Projection * vec4(p, 1.0);
}

// The bubble of this instance's record.
void BubbleVertex(vec2 corner, float radiusScale) {
  BubbleVertexAt(instancePosition.xyz, instanceScale, instanceState == 1, corner, radiusScale);
}

// What the draws read of a record, field by field, so that a draw that shows few records can
// read what chooses them first.
#ifdef BILLBOARD_RECORD_TEXELS
// The draw is plain triangles, three vertices per record in order, and each vertex fetches its
// record from the buffer as texels (112 bytes: 7 texels).
uniform highp usamplerBuffer _Properties;
int BubbleFirstTexel() { return (gl_VertexID / 3) * 7; }
float BubbleRecordDiameter() { return uintBitsToFloat(texelFetch(_Properties, BubbleFirstTexel()).x); }  // the matrix's x scale
vec3 BubbleRecordCentre() { return uintBitsToFloat(texelFetch(_Properties, BubbleFirstTexel() + 3).xyz); }  // its translation
bool BubbleRecordAlive() { return int(texelFetch(_Properties, BubbleFirstTexel() + 5).x) == 1; }
vec3 BubbleRecordVelocity() { return uintBitsToFloat(texelFetch(_Properties, BubbleFirstTexel() + 6).xyz); }
#else
in vec4 instanceVelocity;
float BubbleRecordDiameter() { return instanceScale; }
vec3 BubbleRecordCentre() { return instancePosition.xyz; }
bool BubbleRecordAlive() { return instanceState == 1; }
vec3 BubbleRecordVelocity() { return instanceVelocity.xyz; }
#endif
#endif

#ifdef FRAGMENT
in vec3 v_BubbleRay;
flat in vec4 v_BubbleSphere;
flat in float v_BubbleInvRadius;

// False where the view ray misses the sphere.
bool BubbleHit(out vec3 viewHit, out vec3 viewNormal) {
  vec3 dir = normalize(v_BubbleRay);
  float b = dot(dir, v_BubbleSphere.xyz);
  float disc = b * b - v_BubbleSphere.w;
  viewHit = dir * (b - sqrt(max(disc, 0.0)));
  viewNormal = (viewHit - v_BubbleSphere.xyz) * v_BubbleInvRadius;
  return disc >= 0.0 && v_BubbleInvRadius > 0.0;
}

// Window depth of a view-space point, from the projection's z and w rows.
float BubbleDepth(vec3 viewPosition) {
  float z = u_Projection[2][2] * viewPosition.z + u_Projection[3][2];
  float w = u_Projection[2][3] * viewPosition.z + u_Projection[3][3];
  return clamp(z / w * 0.5 + 0.5, 0.0, 1.0);
}

vec3 BubbleWorldNormal(vec3 viewNormal) { return transpose(mat3(u_View)) * viewNormal; }
#endif
