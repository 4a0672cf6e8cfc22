/*
 * Keeps shader text as string constants, meant to be joined in vertex and fragment pairs whose
 * inputs and outputs match by name and type. The scene vertex text is the widest source: its
 * outputs are the ones the scene, particle and depth fragment texts declare, while the sky, line,
 * interface and window copies have vertex texts of their own. Both stages of a pair need the same
 * variant macros, since macros such as FOLIAGE and SHARED_INPUTS decide which interpolated values
 * are declared. Shared blocks are spliced in as adjacent string literals, and their C++ macros are
 * undefined again at the end.
 */
#pragma once
// GLSL sources of the built-in programs. One source per program, compiled with a small header
// of #defines for the variant; the same text serves OpenGL 3.3 core and OpenGL ES 3.0.
//
// With SHARED_INPUTS defined every program of the world, the sky, the interface and the window
// passes the scene's six interpolated values (writing something for those it has no use for) and
// its fragment program reads all six, on a path that u_ReadAllInputs, never set, keeps from being
// taken; the shadow pass's programs all read the two its cut-out ones need. A software rasterizer
// (llvmpipe) compiles the per-triangle set-up of a draw for each distinct set of inputs its
// fragment program reads, at the first draw and anew every run (it keeps nothing of it on disk):
// so one set-up serves the main pass and one the shadow pass. What is drawn does not change.
namespace Thornvale::GLShaders {

// The fragment side of SHARED_INPUTS, in the scene programs' order of the inputs.
#define THORNVALE_SHARED_FRAGMENT_INPUTS \
  "in vec3 v_World;\n"                   \
  "in vec3 v_Normal;\n"                  \
  "in vec2 v_UV;\n"                      \
  "in vec4 v_Color;\n"                   \
  "in vec4 v_Shadow;\n"                  \
  "in float v_Fade;\n"
// Every component takes part in the sum, 3 + 3 + 2 + 4 + 4 + 1 = 17 floats, so no input can be
// dropped as unused. The test of u_ReadAllInputs around each call has to stay a uniform: with a
// constant the compiler could remove the branch and the reads with it. The text must follow the
// declarations of all six inputs, because the function names them.
#define THORNVALE_READ_ALL_INPUTS                                                                         \
  "uniform float u_ReadAllInputs;\n"                                                                      \
  "vec4 AllInputs() {\n"                                                                                  \
  "  return vec4(v_World + v_Normal + v_Shadow.xyz, v_Shadow.w + v_Fade) + vec4(v_UV, v_UV) + v_Color;\n" \
  "}\n"
// The vertex side, in the scene vertex program's order of the outputs. A program that has no use
// for an output still writes something that varies per vertex and is no other output's value: a
// constant output, or a copy of another, is folded into the fragment program by the linker, which
// then reads fewer inputs than the others.
#define THORNVALE_SHARED_VERTEX_OUTPUTS \
  "out float v_Fade;\n"                 \
  "out vec3 v_World;\n"                 \
  "out vec3 v_Normal;\n"                \
  "out vec2 v_UV;\n"                    \
  "out vec4 v_Color;\n"                 \
  "out vec4 v_Shadow;\n"                \
  "void WriteUnusedOutputs(vec4 q) {\n" \
  "  v_World = q.xyz * 2.0;\n"          \
  "  v_Normal = q.xyz * 3.0;\n"         \
  "  v_Shadow = q * 5.0;\n"             \
  "  v_Fade = q.w * 6.0;\n"             \
  "}\n"

// The instance matrix arrives as four column attributes, so a_M3.xyz is the pivot in world space.
// Wind phase depends on the pivot alone and the offset grows with height h, so an instance sways
// as one piece and stays rooted where h is 0. With radius 2, distance 1, strength 1 and h 1,
// BendAway gets push 0.5: 0.25 outwards, 0.125 down. A fade of (60, 10, 1) gives 0.5 at distance
// 55. World position, shadow coordinate and clip position are taken after all displacement, so
// they agree. BILLBOARD needs FOLIAGE too, which declares u_CameraPos.
inline constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 a_M0;
layout(location = 5) in vec4 a_M1;
layout(location = 6) in vec4 a_M2;
layout(location = 7) in vec4 a_M3;
uniform mat4 u_ViewProj;
uniform mat4 u_ShadowMatrix;
uniform vec4 u_MainTex_ST;
uniform float u_Time;
#ifdef FOLIAGE
uniform vec3 u_CameraPos;
uniform vec4 u_Wind;          // small wind: wavelength, strength; large wind: wavelength, strength
uniform vec4 u_Bend;          // bend position, and 1 when the material bends
uniform vec2 u_BendParams;    // bend radius, bend strength
uniform vec4 u_Actor;         // the interacting actor's position, its radius
uniform float u_ActorStrength;
uniform vec3 u_FoliageFade;   // distance where the instance is gone, the fade's length, 1 to fade
#endif
#if defined(FOLIAGE) || defined(SHARED_INPUTS)
out float v_Fade;
#endif
out vec3 v_World;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
out vec4 v_Shadow;

#ifdef FOLIAGE
// How far a point of height h above the pivot moves in the wind: gusts over the whole stand and
// a quicker flutter, both rolling across the ground so neighbours move together.
vec2 WindOffset(vec3 pivot, float h) {
  float small = sin(u_Time * 2.3 + (pivot.x + pivot.z * 0.7) * 6.2832 / max(u_Wind.x, 0.01)) * u_Wind.y;
  float large = sin(u_Time * 0.6 + (pivot.x * 0.8 + pivot.z) * 6.2832 / max(u_Wind.z, 0.01)) * u_Wind.w;
  return vec2(0.6, 0.4) * (small * 0.03 + large * 0.06 + 0.04 * u_Wind.w) * h;
}
// Grass near a point leans away from it, more at its tips.
vec3 BendAway(vec3 world, vec3 pivot, vec3 from, float radius, float strength, float h) {
  vec2 d = pivot.xz - from.xz;
  float dist = length(d);
  if (dist >= radius || radius <= 0.0) return world;
  float push = (1.0 - dist / radius) * strength * h;
  vec2 dir = dist > 0.001 ? d / dist : vec2(1.0, 0.0);
  world.xz += dir * push * 0.5;
  world.y -= push * 0.25;
  return world;
}
#endif

void main() {
  mat4 model = mat4(a_M0, a_M1, a_M2, a_M3);
#ifdef BILLBOARD
  // A quad standing at the pivot, turned about the vertical to face the camera; the mesh's x and y
  // are its width and height, scaled like the instance.
  vec3 pivot = a_M3.xyz;
  vec3 toCamera = u_CameraPos - pivot;
  toCamera.y = 0.0;
  toCamera = length(toCamera) > 0.001 ? normalize(toCamera) : vec3(0.0, 0.0, -1.0);
  vec3 right = vec3(toCamera.z, 0.0, -toCamera.x);
  float sx = length(a_M0.xyz), sy = length(a_M1.xyz);
  vec4 world = vec4(pivot + right * a_Position.x * sx + vec3(0.0, a_Position.y * sy, 0.0) + toCamera * a_Position.z * sx, 1.0);
  vec3 normal = normalize(toCamera + vec3(0.0, 0.6, 0.0));
#else
  vec4 world = model * vec4(a_Position, 1.0);
  vec3 normal = mat3(model) * a_Normal;
#endif
#ifdef FOLIAGE
  vec3 base = a_M3.xyz;
  float h = max(world.y - base.y, 0.0);
#ifdef GRASS
  world.xz += WindOffset(base, h * 2.0);
  if (u_Bend.w > 0.5) world.xyz = BendAway(world.xyz, base, u_Bend.xyz, u_BendParams.x, u_BendParams.y, h);
  world.xyz = BendAway(world.xyz, base, u_Actor.xyz, u_Actor.w, u_ActorStrength * 0.1, h);
#else
  world.xz += WindOffset(base, h * 0.12);
#endif
  float camDist = length(u_CameraPos - base);
  v_Fade = u_FoliageFade.z > 0.5 ? clamp((u_FoliageFade.x - camDist) / max(u_FoliageFade.y, 0.001), 0.0, 1.0) : 1.0;
#elif defined(SHARED_INPUTS)
  // Not a constant: a constant output is folded into the fragment program, which then reads
  // one input less than the foliage programs.
  v_Fade = world.w;
#endif
#ifdef WATER
  world.y += 0.04 * sin(world.x * 0.7 + u_Time * 1.3) + 0.03 * sin(world.z * 0.9 + u_Time * 1.7);
#endif
  v_World = world.xyz;
  v_Normal = normalize(normal);
#ifdef TERRAIN
  v_UV = a_UV;
#else
  v_UV = a_UV * u_MainTex_ST.xy + u_MainTex_ST.zw;
#endif
  v_Color = a_Color;
  v_Shadow = u_ShadowMatrix * world;
  gl_Position = u_ViewProj * world;
}
)";

// A positive u_LodFade keeps pixels whose dither value is at or below it, a negative one those
// above 1 + u_LodFade. So 0.25 keeps 4 of 16 pixels and -0.75 the other 12, and two levels drawn
// that way fill each pixel once. Points outside the shadow map count as lit; with 3 of 9 taps lit
// and strength 0.6 the sun factor is 0.6. Terrain takes v_Color as four layer weights and divides
// by their sum. A point light at half its range gives 0.25 of its strength. Linear fog from 10 to
// 50 leaves half the colour at 30.
inline constexpr const char* kSceneFragment = R"(
in vec3 v_World;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
in vec4 v_Shadow;
layout(location = 0) out vec4 o_Color;
uniform vec4 u_Color;
uniform sampler2D u_MainTex;
uniform float u_Cutoff;
uniform float u_LodFade;
uniform vec3 u_CameraPos;
uniform vec3 u_SunDir;
uniform vec3 u_SunColor;
uniform vec3 u_Ambient;
uniform vec3 u_Emission;
uniform vec4 u_FogColor;
uniform vec4 u_FogParams;  // mode, density, start, end
uniform int u_PointCount;
uniform vec4 u_PointPos[8];    // xyz, range
uniform vec3 u_PointColor[8];
// A depth texture compared in the sampler: each tap is already filtered between its texels.
uniform highp sampler2DShadow u_ShadowMap;
uniform float u_ShadowBias;  // in depth units
uniform float u_ShadowStrength;
uniform float u_UseShadows;
#if defined(FOLIAGE) || defined(SHARED_INPUTS)
in float v_Fade;
#endif
#ifdef SHARED_INPUTS
)" THORNVALE_READ_ALL_INPUTS R"(
#endif
#ifdef TERRAIN
uniform sampler2D u_Splat0;
uniform sampler2D u_Splat1;
uniform sampler2D u_Splat2;
uniform sampler2D u_Splat3;
uniform vec4 u_SplatST[4];
#endif

float Dither(vec2 p) {
  // 4x4 ordered pattern, for cross-fading levels of detail without sorting.
  int x = int(mod(p.x, 4.0)), y = int(mod(p.y, 4.0));
  int i = x + y * 4;
  float m[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
  return (m[i] + 0.5) / 16.0;
}

float ShadowAt() {
  if (u_UseShadows < 0.5) return 1.0;
  vec3 p = v_Shadow.xyz / v_Shadow.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float lit = 0.0;
  vec2 texel = 1.0 / vec2(textureSize(u_ShadowMap, 0));
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y) lit += texture(u_ShadowMap, vec3(p.xy + vec2(x, y) * texel, p.z - u_ShadowBias));
  return mix(1.0, lit / 9.0, u_ShadowStrength);
}

void main() {
  if (u_LodFade < 0.999) {
    float d = Dither(gl_FragCoord.xy);
    if (u_LodFade >= 0.0 ? d > u_LodFade : d <= 1.0 + u_LodFade) discard;
  }
#ifdef FOLIAGE
  // Foliage thins out towards the end of its view distance instead of popping.
  if (v_Fade < 0.999 && Dither(gl_FragCoord.xy) > v_Fade) discard;
#endif
#ifdef TERRAIN
  vec4 w = v_Color;
  float sum = max(w.r + w.g + w.b + w.a, 0.0001);
  vec3 albedo = (texture(u_Splat0, v_UV * u_SplatST[0].xy).rgb * w.r + texture(u_Splat1, v_UV * u_SplatST[1].xy).rgb * w.g +
                 texture(u_Splat2, v_UV * u_SplatST[2].xy).rgb * w.b + texture(u_Splat3, v_UV * u_SplatST[3].xy).rgb * w.a) / sum;
  vec4 base = vec4(albedo, 1.0) * u_Color;
#else
  vec4 base = texture(u_MainTex, v_UV) * u_Color * v_Color;
#endif
#ifdef CUTOUT
  if (base.a < u_Cutoff) discard;
#endif
  vec3 n = normalize(v_Normal);
#ifdef TWO_SIDED
  if (!gl_FrontFacing) n = -n;
#endif
#ifdef UNLIT
  vec3 lit = base.rgb + u_Emission;
#else
  vec3 light = u_Ambient;
  float ndl = max(dot(n, -u_SunDir), 0.0);
  light += u_SunColor * ndl * ShadowAt();
  for (int i = 0; i < 8; ++i) {
    if (i >= u_PointCount) break;
    vec3 d = u_PointPos[i].xyz - v_World;
    float dist = length(d);
    float att = clamp(1.0 - dist / u_PointPos[i].w, 0.0, 1.0);
    light += u_PointColor[i] * att * att * max(dot(n, d / max(dist, 0.0001)), 0.0);
  }
  vec3 lit = base.rgb * light + u_Emission;
#endif
#ifdef WATER
  vec3 v = normalize(u_CameraPos - v_World);
  float fres = pow(1.0 - max(dot(v, vec3(0.0, 1.0, 0.0)), 0.0), 3.0);
  vec3 h = normalize(v - u_SunDir);
  float specular = pow(max(dot(vec3(0.0, 1.0, 0.0), h), 0.0), 80.0);
  lit = mix(lit, u_FogColor.rgb, fres * 0.6) + u_SunColor * specular;
  base.a = mix(base.a, 1.0, fres);
#endif
  if (u_FogParams.x > 0.5) {
    float z = length(u_CameraPos - v_World);
    float f = 1.0;
    if (u_FogParams.x < 1.5) f = clamp((u_FogParams.w - z) / max(u_FogParams.w - u_FogParams.z, 0.0001), 0.0, 1.0);
    else if (u_FogParams.x < 2.5) f = exp(-u_FogParams.y * z);
    else f = exp(-(u_FogParams.y * z) * (u_FogParams.y * z));
    lit = mix(u_FogColor.rgb, lit, f);
  }
  o_Color = vec4(lit, base.a);
#ifdef SHARED_INPUTS
  if (u_ReadAllInputs > 0.5) o_Color = AllInputs();
#endif
}
)";

// The position is used directly as clip coordinates, without a matrix. Depth 0.9999 sits just in
// front of the far plane, so the sky can pass a less-than test against a depth buffer cleared to 1
// and still lie behind nearer geometry. WriteUnusedOutputs leaves v_UV and v_Color to its caller:
// here v_UV carries v_Ndc through the define, and v_Color gets a factor of 4 that no other output
// uses. The w of q is x + y, so it varies between vertices even when z is the same for all.
inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec3 a_Position;
#ifdef SHARED_INPUTS
)" THORNVALE_SHARED_VERTEX_OUTPUTS R"(
#define v_Ndc v_UV
#else
out vec2 v_Ndc;
#endif
void main() {
  v_Ndc = a_Position.xy;
#ifdef SHARED_INPUTS
  vec4 q = vec4(a_Position, a_Position.x + a_Position.y);
  WriteUnusedOutputs(q);
  v_Color = q * 4.0;
#endif
  gl_Position = vec4(a_Position.xy, 0.9999, 1.0);
}
)";

// The pixel is unprojected at the near and far planes, and the difference of the two points is the
// view ray; both need their own divide by w first. Below the horizon the ground colour is reached
// in full at up = -0.25. Fog is strongest at the horizon, a 0.7 mix, and ends where up is 1/6
// above or below it. Stars come from a hash of the direction rounded to cells, with no time in it,
// so they hold still in the sky as the camera turns. Sun glow fades out as u_Blend nears 1, while
// the stars fade in.
inline constexpr const char* kSkyFragment = R"(
#ifdef SHARED_INPUTS
)" THORNVALE_SHARED_FRAGMENT_INPUTS THORNVALE_READ_ALL_INPUTS R"(
#define v_Ndc v_UV
#else
in vec2 v_Ndc;
#endif
layout(location = 0) out vec4 o_Color;
uniform mat4 u_InvViewProj;
uniform vec3 u_SunDir;
uniform float u_Blend;
uniform vec3 u_DayTop;
uniform vec3 u_DayHorizon;
uniform vec3 u_NightTop;
uniform vec3 u_NightHorizon;
uniform vec3 u_Ground;
uniform vec4 u_FogColor;
uniform float u_FogOn;
void main() {
  vec4 a = u_InvViewProj * vec4(v_Ndc, -1.0, 1.0);
  vec4 b = u_InvViewProj * vec4(v_Ndc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  float up = dir.y;
  vec3 top = mix(u_DayTop, u_NightTop, u_Blend);
  vec3 hor = mix(u_DayHorizon, u_NightHorizon, u_Blend);
  vec3 c = up >= 0.0 ? mix(hor, top, pow(clamp(up, 0.0, 1.0), 0.6)) : mix(hor, u_Ground, clamp(-up * 4.0, 0.0, 1.0));
  float sun = max(dot(dir, -u_SunDir), 0.0);
  c += vec3(1.0, 0.9, 0.7) * (pow(sun, 800.0) * 4.0 + pow(sun, 12.0) * 0.15) * (1.0 - u_Blend);
  if (u_Blend > 0.01) {
    // A few fixed stars at night.
    vec3 q = floor(dir * 180.0);
    float h = fract(sin(dot(q, vec3(12.9898, 78.233, 45.164))) * 43758.5453);
    if (h > 0.9985 && up > 0.05) c += vec3(0.8) * u_Blend;
  }
  if (u_FogOn > 0.5) c = mix(c, u_FogColor.rgb, clamp(1.0 - abs(up) * 6.0, 0.0, 1.0) * 0.7);
  o_Color = vec4(c, 1.0);
#ifdef SHARED_INPUTS
  if (u_ReadAllInputs > 0.5) o_Color = AllInputs();
#endif
}
)";

// The inputs repeat the scene vertex outputs, though only v_UV and v_Color shape the picture; no
// light or fog is applied. Without a texture the quad becomes a soft disc: alpha is scaled by 1 at
// the centre, 0.75 halfway to an edge and 0 from the rim out to the corners. Pixels with alpha
// under 0.01 are discarded, so they write neither colour nor depth.
inline constexpr const char* kParticleFragment = R"(
in vec3 v_World;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
in vec4 v_Shadow;
layout(location = 0) out vec4 o_Color;
uniform vec4 u_Color;
uniform sampler2D u_MainTex;
uniform float u_HasTexture;
#ifdef SHARED_INPUTS
in float v_Fade;
)" THORNVALE_READ_ALL_INPUTS R"(
#endif
void main() {
  vec4 c = v_Color * u_Color;
  if (u_HasTexture > 0.5) c *= texture(u_MainTex, v_UV);
  else {
    vec2 d = v_UV * 2.0 - 1.0;
    c.a *= clamp(1.0 - dot(d, d), 0.0, 1.0);
  }
  if (c.a < 0.01) discard;
  o_Color = c;
#ifdef SHARED_INPUTS
  if (u_ReadAllInputs > 0.5) o_Color = AllInputs();
#endif
}
)";

// Positions must already be in world space, as only u_ViewProj is applied and there is no instance
// matrix. Colour keeps attribute location 3 as in kSceneVertex. In the shared variant v_UV has to
// be filled here, because WriteUnusedOutputs does not write it, and the factor 7 keeps it from
// equalling another output.
inline constexpr const char* kLineVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_ViewProj;
#ifdef SHARED_INPUTS
)" THORNVALE_SHARED_VERTEX_OUTPUTS R"(
#else
out vec4 v_Color;
#endif
void main() {
  v_Color = a_Color;
#ifdef SHARED_INPUTS
  vec4 q = vec4(a_Position, a_Position.x + a_Position.y);
  WriteUnusedOutputs(q);
  v_UV = q.xy * 7.0;
#endif
  gl_Position = u_ViewProj * vec4(a_Position, 1.0);
}
)";

// The interpolated vertex colour is the result, alpha included. The AllInputs branch comes after
// the normal write so that it replaces the value instead of being overwritten, which would let the
// compiler drop the reads; the other programs keep the same order.
inline constexpr const char* kLineFragment = R"(
#ifdef SHARED_INPUTS
)" THORNVALE_SHARED_FRAGMENT_INPUTS THORNVALE_READ_ALL_INPUTS R"(
#else
in vec4 v_Color;
#endif
layout(location = 0) out vec4 o_Color;
void main() {
  o_Color = v_Color;
#ifdef SHARED_INPUTS
  if (u_ReadAllInputs > 0.5) o_Color = AllInputs();
#endif
}
)";

// Positions are in the units of u_Screen with the origin at the top left and y pointing down,
// hence the flipped y. On an 800 by 600 screen (0, 0) maps to (-1, 1), (400, 300) to (0, 0) and
// (800, 600) to (1, -1). Both components of u_Screen must be non-zero. Here v_UV and v_Color carry
// real data, so only the other four outputs need filler, built from position and UV.
inline constexpr const char* kUIVertex = R"(
layout(location = 0) in vec2 a_Position;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
uniform vec2 u_Screen;
#ifdef SHARED_INPUTS
)" THORNVALE_SHARED_VERTEX_OUTPUTS R"(
#else
out vec2 v_UV;
out vec4 v_Color;
#endif
void main() {
  v_UV = a_UV;
  v_Color = a_Color;
#ifdef SHARED_INPUTS
  WriteUnusedOutputs(vec4(a_Position, a_UV));
#endif
  gl_Position = vec4(a_Position.x / u_Screen.x * 2.0 - 1.0, 1.0 - a_Position.y / u_Screen.y * 2.0, 0.0, 1.0);
}
)";

// With u_AlphaTex set, only the texture's alpha counts and the colour comes from the vertex:
// colour (1, 0, 0, 0.5) over a texel of alpha 0.5 gives (1, 0, 0, 0.25), whatever the texel's rgb.
// Otherwise all four channels are multiplied.
inline constexpr const char* kUIFragment = R"(
#ifdef SHARED_INPUTS
)" THORNVALE_SHARED_FRAGMENT_INPUTS THORNVALE_READ_ALL_INPUTS R"(
#else
in vec2 v_UV;
in vec4 v_Color;
#endif
layout(location = 0) out vec4 o_Color;
uniform sampler2D u_Tex;
uniform float u_AlphaTex;
void main() {
  vec4 t = texture(u_Tex, v_UV);
  o_Color = u_AlphaTex > 0.5 ? vec4(v_Color.rgb, v_Color.a * t.a) : v_Color * t;
#ifdef SHARED_INPUTS
  if (u_ReadAllInputs > 0.5) o_Color = AllInputs();
#endif
}
)";

// Only the discard matters for the depth written; the colour is a constant. The cut-out test uses
// the same product of texture, u_Color and v_Color as kSceneFragment does for surfaces other than
// terrain, so u_Color, u_MainTex and u_Cutoff must be set alike in both passes or the holes in a
// shadow will not match those in the object. Neither u_LodFade nor v_Fade is tested here, so a
// caster thinned out by dither in the main pass still writes its whole shape.
inline constexpr const char* kDepthFragment = R"(
in vec3 v_World;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
in vec4 v_Shadow;
layout(location = 0) out vec4 o_Color;
uniform vec4 u_Color;
uniform sampler2D u_MainTex;
uniform float u_Cutoff;
#ifdef FOLIAGE
in float v_Fade;
#endif
#ifdef SHARED_INPUTS
// The shadow pass has a set-up of its own (its depth offset is part of it): its programs read
// only what the cut-out ones need, so every caster's vertices carry no more than that.
uniform float u_ReadAllInputs;
#endif
void main() {
#ifdef CUTOUT
  if ((texture(u_MainTex, v_UV) * u_Color * v_Color).a < u_Cutoff) discard;
#endif
  o_Color = vec4(1.0);
#ifdef SHARED_INPUTS
  if (u_ReadAllInputs > 0.5) o_Color = vec4(v_UV, v_UV) + v_Color;
#endif
}
)";

// The finished frame copied to the window: the sky's full-screen triangle, each pixel its texel.
inline constexpr const char* kPresentVertex = R"(
layout(location = 0) in vec3 a_Position;
#ifdef SHARED_INPUTS
)" THORNVALE_SHARED_VERTEX_OUTPUTS R"(
#endif
void main() {
#ifdef SHARED_INPUTS
  vec4 q = vec4(a_Position, a_Position.x + a_Position.y);
  WriteUnusedOutputs(q);
  v_UV = q.xy * 7.0;
  v_Color = q * 4.0;
#endif
  gl_Position = vec4(a_Position.xy, 0.0, 1.0);
}
)";

// gl_FragCoord lies at pixel centres, so 10.5 truncates to texel 10 and the copy is exact, without
// filtering or texture coordinates. Nothing is scaled: the frame must cover every window pixel
// drawn, since texelFetch outside the texture has no defined colour to rely on.
inline constexpr const char* kPresentFragment = R"(
#ifdef SHARED_INPUTS
)" THORNVALE_SHARED_FRAGMENT_INPUTS THORNVALE_READ_ALL_INPUTS R"(
#endif
layout(location = 0) out vec4 o_Color;
uniform sampler2D u_Frame;
void main() {
  o_Color = texelFetch(u_Frame, ivec2(gl_FragCoord.xy), 0);
#ifdef SHARED_INPUTS
  if (u_ReadAllInputs > 0.5) o_Color = AllInputs();
#endif
}
)";

#undef THORNVALE_SHARED_FRAGMENT_INPUTS
#undef THORNVALE_READ_ALL_INPUTS
#undef THORNVALE_SHARED_VERTEX_OUTPUTS

}  // namespace Thornvale::GLShaders
