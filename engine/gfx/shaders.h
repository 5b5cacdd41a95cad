/*
 * Holds the GLSL text for three programs: instanced meshes with optional lighting, a depth-only
 * shadow pass, and textured triangle batches. Attribute locations are fixed in the text, so the
 * vertex layouts that feed them have to agree. The shadow and mesh vertex shaders both take
 * uLightViewProj, and shadow lookups land where the casters were drawn only if both get the same
 * matrix.
 */
#pragma once
// Shader sources in the GLSL subset common to GL 3.3 core and GLES 3.0; shaderHeader() gives
// the #version line (and the ES precisions) to put in front.

namespace eng::shaders {

// Goes before everything else, because #version must come first. GLES gives fragment shaders no
// default float precision and sampler2DShadow none at all, so shaders without these lines would
// not compile there.
inline const char* header(bool gles) {
  return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
              : "#version 330 core\n";
}

// Over-bright colours spill their excess into the other channels, so they saturate toward white.
#define ENG_OVERBRIGHT                                             \
  "vec3 overbright(vec3 c) {\n"                                    \
  "  vec3 e = max(c - vec3(1.0), vec3(0.0));\n"                    \
  "  return clamp(c + vec3((e.r + e.g + e.b) * 0.5), 0.0, 1.0);\n" \
  "}\n"

// Each instance brings its model matrix as four columns and a separate normal matrix as three, so
// normals can stay correct under uneven scale. vNormal is not unit length here; the fragment
// shader normalizes it.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec3 aNormal0;
layout(location = 9) in vec3 aNormal1;
layout(location = 10) in vec3 aNormal2;
layout(location = 11) in vec4 aVertexColor;  // white unless the mesh has colours
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLightPos;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
  vUv = aUv;
  vColor = aColor * aVertexColor;
  vLightPos = uLightViewProj * world;
  gl_Position = uViewProj * world;
}
)";

// Back faces flip their normal, so both sides are lit. Points outside the shadow map count as
// fully lit; inside, nine depth comparisons are averaged: 6 of 9 passing gives 0.67, and a
// strength of 0.5 lifts that to 0.83. uToLight must have unit length.
inline constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLightPos;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform int uLit;
uniform int uShadows;
uniform int uOpaque;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform float uShadowTexel;
layout(location = 0) out vec4 oColor;
)" ENG_OVERBRIGHT R"(
float lightVisibility() {
  vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
  if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z));
  return sum / 9.0;
}
void main() {
  vec4 base = vColor * texture(uTexture, vUv);
  vec3 c = base.rgb;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, uToLight), 0.0);
    float visible = 1.0;
    if (uShadows == 1 && diffuse > 0.0) visible = mix(1.0, lightVisibility(), uShadowStrength);
    c *= uAmbient + uLightColor * diffuse * visible;
  }
  oColor = vec4(overbright(c), uOpaque == 1 ? 1.0 : clamp(base.a, 0.0, 1.0));
}
)";

// Keeps the mesh shader's locations for position and model columns, so one vertex layout can feed
// both.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
  gl_Position = uLightViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

// Empty because depth comes from gl_Position, but a GLES program does not link without a fragment
// shader.
inline constexpr const char* kShadowFragment = R"(
void main() {}
)";

// vStyle is flat, so one vertex decides it for the whole triangle; all three should carry the same
// style.
inline constexpr const char* kBatchVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aStyle;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
flat out vec2 vStyle;
void main() {
  vUv = aUv;
  vColor = aColor;
  vStyle = aStyle;
  gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

// In a mixed draw, vStyle.x is the distance-field edge, negative for pictures, and vStyle.y above
// 0.5 marks straight alpha. Mixed colours leave premultiplied: with texel and tint alpha both 0.5,
// straight colour is scaled by 0.25, premultiplied only by 0.5, since its texel already holds the
// rest. The floor on w keeps smoothstep's two edges apart.
inline constexpr const char* kBatchFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in vec2 vStyle;
uniform sampler2D uTexture;
uniform int uMixed;  // 1: the style comes with each vertex (vStyle)
uniform int uGrey;
uniform int uPremultiplied;
uniform int uSdf;
uniform float uSdfEdge;
layout(location = 0) out vec4 oColor;
)" ENG_OVERBRIGHT R"(
void main() {
  vec4 t = texture(uTexture, vUv);
  float w = max(fwidth(t.a) * 0.6, 1e-4);
  float edge = uMixed == 1 ? vStyle.x : uSdfEdge;
  if (uMixed == 1 ? vStyle.x >= 0.0 : uSdf == 1) t = vec4(1.0, 1.0, 1.0, smoothstep(edge - w, edge + w, t.a));
  if (uGrey == 1) t.rgb = vec3(dot(t.rgb, vec3(0.299, 0.587, 0.114)));
  vec3 c = overbright(t.rgb * vColor.rgb);
  float a = clamp(t.a * vColor.a, 0.0, 1.0);
  if (uMixed == 1)
    c *= vStyle.y > 0.5 ? a : clamp(vColor.a, 0.0, 1.0);
  else if (uPremultiplied == 1)
    c *= clamp(vColor.a, 0.0, 1.0);
  oColor = vec4(c, a);
}
)";

#undef ENG_OVERBRIGHT

}  // namespace eng::shaders
