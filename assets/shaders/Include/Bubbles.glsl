// Bubbles drawn straight from the particle buffer: one camera-facing quad per record that
// covers the sphere's silhouette; the fragment stage intersects the view ray with the sphere
// and writes its true depth and normal. Quads are cheaper than sphere meshes on every
// device, and per-instance attributes work where vertex shaders cannot read storage buffers.

uniform mat4 u_View;
uniform mat4 u_Projection;
uniform mat4 _GlobalTransformation;

#ifdef VERTEX
in vec4 instancePosition;  // translation column of the record's matrix
in float instanceScale;    // its x scale: the bubble's diameter
in int instanceState;      // 1 while alive

out vec3 v_BubbleViewPosition;
flat out vec4 v_BubbleSphere;  // view-space centre and radius

// `corner` is (+-1, +-1). Records that are not alive, and spheres around the camera, fall
// outside the clip volume.
void BubbleVertex(vec2 corner, float radiusScale) {
  vec3 world = (_GlobalTransformation * vec4(instancePosition.xyz, 1.0)).xyz;
  float radius = 0.5 * instanceScale * length(_GlobalTransformation[0].xyz) * radiusScale;
  vec3 c = (u_View * vec4(world, 1.0)).xyz;
  float d2 = dot(c, c);
  float r2 = radius * radius;
  if (instanceState != 1 || radius <= 0.0 || d2 <= r2 * 1.0001) {
    v_BubbleViewPosition = vec3(0.0);
    v_BubbleSphere = vec4(0.0);
    gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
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
  v_BubbleViewPosition = p;
  v_BubbleSphere = vec4(c, radius);
  gl_Position = u_Projection * vec4(p, 1.0);
}
#endif

#ifdef FRAGMENT
in vec3 v_BubbleViewPosition;
flat in vec4 v_BubbleSphere;

// False where the view ray misses the sphere.
bool BubbleHit(out vec3 viewHit, out vec3 viewNormal) {
  vec3 dir = normalize(v_BubbleViewPosition);
  vec3 c = v_BubbleSphere.xyz;
  float r = v_BubbleSphere.w;
  float b = dot(dir, c);
  float disc = b * b - (dot(c, c) - r * r);
  if (r <= 0.0 || disc < 0.0) {
    viewHit = vec3(0.0);
    viewNormal = vec3(0.0, 0.0, -1.0);
    return false;
  }
  float t = b - sqrt(disc);
  viewHit = dir * t;
  viewNormal = (viewHit - c) / r;
  return true;
}

float BubbleDepth(vec3 viewPosition) {
  vec4 clip = u_Projection * vec4(viewPosition, 1.0);
  return clamp(clip.z / clip.w * 0.5 + 0.5, 0.0, 1.0);
}

vec3 BubbleWorldNormal(vec3 viewNormal) { return transpose(mat3(u_View)) * viewNormal; }
#endif
