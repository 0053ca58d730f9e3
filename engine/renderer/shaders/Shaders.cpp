/*
 * Holds the GLSL texts of the vertex and fragment stages as constant strings. Two stages link only
 * if every varying the fragment stage reads is written by the vertex stage under the same name and
 * type. The GX_ matrices and GX_Texture0 are used without being declared in the texts, and the
 * MAX_..._LIGHT_NUM macros without being defined, so these must come before a text when it is
 * compiled. Skinned and lit shaders are joined at compile time from shared pieces, so a change to
 * a piece reaches each shader built from it.
 */
#include "engine/renderer/shaders/Shaders.h"

#include <array>
#include <cstddef>

namespace gx::shaders {

namespace {

// Joins string literals into one text at compile time, so a shader built from shared pieces is still
// a constant with no start-up cost.
template <size_t... N>
constexpr auto joinSources(const char (&... parts)[N]) {
    // Each N counts its literal's closing zero, so one is taken off per part and a single one
    // added back for the whole. "ab" and "cde" have sizes 3 and 4: 7 - 2 + 1 = 6, five letters and
    // a terminator. The braces fill the array with zeros, which is where that terminator comes
    // from, as append never copies one.
    std::array<char, (N + ...) - sizeof...(N) + 1> text{};
    size_t at = 0;
    auto append = [&](const char* part, size_t size) {
        for (size_t i = 0; i + 1 < size; ++i) text[at++] = part[i];
    };
    (append(parts, N), ...);
    // The comma fold has run append for the parts from left to right, so they stand in argument
    // order. GLSL needs a name declared before its use, which makes that order matter to callers.
    return text;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Vertex sources
// ---------------------------------------------------------------------------------------------

const char* const positionTextureColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = GX_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Applies the projection alone, so the positions must already have been through the model-view
// transform. Using it with untransformed vertices would leave out the node's placement, while
// GX_MVPMatrix on transformed ones would apply it twice.
const char* const positionTextureColor_noMVP_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = GX_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// The colour goes on as given, without the multiplication by alpha that the draw-node stages do,
// so the blend pair has to suit the colours in the buffer. The GL_ES branches exist because OpenGL
// ES defines that macro and takes precision qualifiers, which old desktop GLSL rejects.
const char* const positionColor_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = GX_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

// The x of the texture coordinate carries the point's size in pixels, so each point of one draw
// can have its own; y is not read. The draw must be of GL_POINTS for the size to matter.
const char* const positionColorTextureAsPointsize_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = GX_MVPMatrix * a_position;
    gl_PointSize = a_texCoord.x;
    v_fragmentColor = a_color;
}
)";

// Writes no colour varying, so it fits fragment stages that read just v_texCoord, such as
// positionTexture_frag or positionTexture_uColor_frag. One that reads v_fragmentColor would not
// link with it.
const char* const positionTexture_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = GX_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// Colour and point size are uniforms here, so they hold for a whole draw call and changing either
// between shapes means another draw. The fragment stage still sees an ordinary v_fragmentColor and
// needs no variant of its own.
const char* const position_uColor_vert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = GX_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

// Draw-node lines and dots: the colour leaves premultiplied; the texture coordinate is a position
// inside the unit circle used for antialiased round ends.
const char* const positionColorLengthTexture_vert = R"(
#ifdef GL_ES
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;

varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;

varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = GX_MVPMatrix * a_position;
}
)";

// The draw-node program's vertex stage without its texture coordinate: for
// shapes that are all fills, whose coordinate is (0, 0) everywhere, the
// fragment's cut by its length keeps every pixel, and the software
// rasterizer spares a varying and a square root at each one.
const char* const positionColorPremultiplied_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;

#ifdef GL_ES
varying mediump vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    v_fragmentColor = vec4(a_color.rgb * a_color.a, a_color.a);
    gl_Position = GX_MVPMatrix * a_position;
}
)";

// The texture's v coordinate is turned upside down, 0.25 becoming 0.75, as in the other stages
// that write TextureCoordOut. Fragment stages use the value as it comes, so flipping it there or
// in the mesh data as well would undo this.
const char* const positionTexture3D_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

varying vec2 TextureCoordOut;

void main()
{
    gl_Position = GX_MVPMatrix * a_position;
    TextureCoordOut = a_texCoord;
    TextureCoordOut.y = 1.0 - TextureCoordOut.y;
}
)";

namespace {

// Up to four joints per vertex; joint k > 1 counts only while its weight and every weight before
// it are positive.

constexpr char skinningPrelude[] = R"(
attribute vec3 a_position;
attribute vec4 a_blendWeight;
attribute vec4 a_blendIndex;

const int SKINNING_JOINT_COUNT = 60;
uniform vec4 u_matrixPalette[SKINNING_JOINT_COUNT * 3];

vec4 matrixPalette1;
vec4 matrixPalette2;
vec4 matrixPalette3;

void addJoint(float weight, float jointIndex)
{
    int row = int(jointIndex) * 3;
    matrixPalette1 += u_matrixPalette[row] * weight;
    matrixPalette2 += u_matrixPalette[row + 1] * weight;
    matrixPalette3 += u_matrixPalette[row + 2] * weight;
}

void buildPalette()
{
    matrixPalette1 = vec4(0.0);
    matrixPalette2 = vec4(0.0);
    matrixPalette3 = vec4(0.0);
    addJoint(a_blendWeight[0], a_blendIndex[0]);
    if (a_blendWeight[1] > 0.0)
    {
        addJoint(a_blendWeight[1], a_blendIndex[1]);
        if (a_blendWeight[2] > 0.0)
        {
            addJoint(a_blendWeight[2], a_blendIndex[2]);
            if (a_blendWeight[3] > 0.0)
                addJoint(a_blendWeight[3], a_blendIndex[3]);
        }
    }
}

vec4 skin(vec4 p)
{
    return vec4(dot(p, matrixPalette1), dot(p, matrixPalette2), dot(p, matrixPalette3), p.w);
}
)";

// Point and spot light directions and the normal handed on to the lit fragment shaders.
constexpr char lightingVaryings[] = R"(
#if (MAX_POINT_LIGHT_NUM > 0)
uniform vec3 u_PointLightSourcePosition[MAX_POINT_LIGHT_NUM];
varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
uniform vec3 u_SpotLightSourcePosition[MAX_SPOT_LIGHT_NUM];
varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];
#endif
#if ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))
varying vec3 v_normal;
#endif

attribute vec2 a_texCoord;
attribute vec3 a_normal;
varying vec2 TextureCoordOut;

void passLighting(vec4 ePosition, vec3 normal)
{
#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i)
        v_vertexToPointLightDirection[i] = u_PointLightSourcePosition[i] - ePosition.xyz;
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i)
        v_vertexToSpotLightDirection[i] = u_SpotLightSourcePosition[i] - ePosition.xyz;
#endif
#if ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))
    v_normal = GX_NormalMatrix * normal;
#endif
    TextureCoordOut = a_texCoord;
    TextureCoordOut.y = 1.0 - TextureCoordOut.y;
}
)";

// buildPalette has to run before skin, which reads the three blended rows it leaves in globals. A
// joint takes three vec4 rows: joint 5 uses rows 15 to 17, and the last, 59, rows 177 to 179.
// Weights must be packed from the front, since (0.7, 0.0, 0.3) drops the third joint, and should
// add up to 1, as nothing divides by their sum. The w of 1 lets each row's fourth component add
// the translation.
constexpr auto skinPositionTexture3D = joinSources(skinningPrelude, R"(
attribute vec2 a_texCoord;

varying vec2 TextureCoordOut;

void main()
{
    buildPalette();
    vec4 position = skin(vec4(a_position, 1.0));
    gl_Position = GX_MVPMatrix * position;
    TextureCoordOut = a_texCoord;
    TextureCoordOut.y = 1.0 - TextureCoordOut.y;
}
)");

// The position attribute is declared here and not in the lighting piece because the skinned shader
// gets its own, a vec3, from the skinning prelude. Light vectors are the light's position minus
// ePosition, so the light positions must be given in eye space too. The same eye position then
// needs only the projection.
constexpr auto positionNormalTexture3D = joinSources(R"(
attribute vec4 a_position;
)",
                                                     lightingVaryings, R"(
void main()
{
    vec4 ePosition = GX_MVMatrix * a_position;
    passLighting(ePosition, a_normal);
    gl_Position = GX_PMatrix * ePosition;
}
)");

// Skinning comes first, in the model's space, and the model-view transform after it. The normal
// goes through skin with w 0, so the joints' translations drop out and only their rotation and
// scale act on it. Its length may change in the blend; the lit fragment stage normalizes it again.
constexpr auto skinPositionNormalTexture3D = joinSources(skinningPrelude, lightingVaryings, R"(
void main()
{
    buildPalette();
    vec4 position = skin(vec4(a_position, 1.0));
    vec3 normal = skin(vec4(a_normal, 0.0)).xyz;
    vec4 ePosition = GX_MVMatrix * position;
    passLighting(ePosition, normal);
    gl_Position = GX_PMatrix * ePosition;
}
)");

} // namespace

// The joined arrays have static storage and end in a zero, so these pointers stay valid for the
// whole run and can be used as C strings. Being constants, they are also ready before any dynamic
// initialization.
const char* const skinPositionTexture3D_vert = skinPositionTexture3D.data();
const char* const positionNormalTexture3D_vert = positionNormalTexture3D.data();
const char* const skinPositionNormalTexture3D_vert = skinPositionNormalTexture3D.data();

// Only the projection is applied, so particle positions must arrive in eye space. The colour is
// per vertex and reaches the fragment stage as ColorOut, where the textured and the plain particle
// shader both multiply it by u_color.
const char* const particle3D_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

varying vec2 TextureCoordOut;
varying vec4 ColorOut;

void main()
{
    ColorOut = a_color;
    TextureCoordOut = a_texCoord;
    TextureCoordOut.y = 1.0 - TextureCoordOut.y;
    gl_Position = GX_PMatrix * a_position;
}
)";

// The sky box is drawn at the far plane; the camera rotation turns its corners into directions.
const char* const skybox3D_vert = R"(
uniform mat4 u_cameraRot;
attribute vec3 a_position;
varying vec3 v_reflect;

void main()
{
    vec4 reflect = u_cameraRot * vec4(a_position, 1.0);
    v_reflect = reflect.xyz;
    gl_Position = vec4(a_position.xy, 1.0, 1.0);
}
)";

// The normal is handed on as stored, with no matrix applied. The fragment stage takes its dot
// product with u_lightDir, so that direction has to be given in the same space as the terrain's
// normals, not in eye space.
const char* const terrain3D_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_normal;

#ifdef GL_ES
varying mediump vec2 v_texCoord;
varying mediump vec3 v_normal;
#else
varying vec2 v_texCoord;
varying vec3 v_normal;
#endif

void main()
{
    gl_Position = GX_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
    v_normal = a_normal;
}
)";

// A quad given in clip space, pushed to the depth the camera wants cleared to.
const char* const cameraClear_vert = R"(
uniform float depth;

attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_color;

#ifdef GL_ES
varying mediump vec2 v_texCoord;
varying mediump vec3 v_color;
#else
varying vec2 v_texCoord;
varying vec3 v_color;
#endif

void main()
{
    gl_Position = a_position;
    gl_Position.z = depth;
    gl_Position.w = 1.0;
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// ---------------------------------------------------------------------------------------------
// Fragment sources
// ---------------------------------------------------------------------------------------------

const char* const positionColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// The texel goes out unchanged, alpha included, so fading or tinting a node has no effect through
// this shader.
const char* const positionTexture_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(GX_Texture0, v_texCoord);
}
)";

// Alpha-only (A8) textures tinted by the vertex colour.
const char* const positionTextureA8Color_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(GX_Texture0, v_texCoord).a);
}
)";

// Colour and texel are multiplied component by component, alpha separately from rgb. For a texture
// with premultiplied alpha the vertex colour must therefore be premultiplied too: white at half
// opacity is (0.5, 0.5, 0.5, 0.5), as (1, 1, 1, 0.5) would leave the rgb at full strength.
const char* const positionTextureColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(GX_Texture0, v_texCoord);
}
)";

// The test looks at the texture's own alpha before tinting, so fading a node does not change the
// shape it cuts. With a threshold of 0.5, a texel of alpha 0.6 under a vertex alpha of 0.1 is kept
// and written with alpha 0.06. A threshold of 0 still drops fully transparent texels.
const char* const positionTextureColorAlphaTest_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float GX_alpha_value;

void main()
{
    vec4 texColor = texture2D(GX_Texture0, v_texCoord);
    // Fragments at or below the threshold leave neither colour nor stencil behind.
    if (texColor.a <= GX_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

// The tint is one uniform for the whole draw, so the vertices need no colour attribute. Draws with
// different tints need u_color set between them.
const char* const positionTexture_uColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

uniform vec4 u_color;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(GX_Texture0, v_texCoord) * u_color;
}
)";

// step gives 1 while the coordinate's length is at most 1 and 0 beyond. (0.6, 0.8) has length 1
// and is kept; (0.8, 0.8), about 1.13, becomes zero in all four components. As the colour is
// premultiplied, a blend of ONE and ONE_MINUS_SRC_ALPHA then leaves the target as it was. Nothing
// is discarded, so such fragments can still write depth or stencil.
const char* const positionColorLengthTexture_frag = R"(
#ifdef GL_ES
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

// The three weights add up to 1, so white stays white and greys keep their level, while pure red
// becomes 0.2126. The sum is linear, so a premultiplied texel gives a correctly premultiplied
// grey. Alpha is the texture's.
const char* const uiGrayScale_frag = R"(
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    vec4 c = texture2D(GX_Texture0, v_texCoord);
    float grey = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
    gl_FragColor = vec4(grey, grey, grey, c.a);
}
)";

// The texture's alpha is a distance, with the glyph's edge at 0.5. The ramp runs from 0.46 to
// 0.54: below it nothing shows, above it the text is solid, and 0.48 gives about 0.16. A larger
// width softens the edge. Only alpha carries the coverage, rgb staying at full strength.
const char* const labelDistanceFieldNormal_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(GX_Texture0, v_texCoord).a;
    float width = 0.04;
    float alpha = smoothstep(0.5 - width, 0.5 + width, dist) * u_textColor.a;
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, alpha);
}
)";

// Two ramps read the same distance. alpha is the glyph, from 0.46 to 0.54, and mixes the effect
// colour into the text colour; mu is the glow, which starts at a distance of 0.25, where the
// square root reaches 0.5. At 0.36 alpha is 0 and mu about 0.1, so a faint effect colour shows.
// Taking the larger of the two keeps the glyph solid where the glow has not yet reached full
// strength.
const char* const labelDistanceFieldGlow_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(GX_Texture0, v_texCoord).a;
    float alpha = smoothstep(0.46, 0.54, dist);
    float mu = smoothstep(0.5, 1.0, sqrt(dist));
    vec4 color = u_effectColor * (1.0 - alpha) + u_textColor * alpha;
    gl_FragColor = v_fragmentColor * vec4(color.rgb, max(alpha, mu) * color.a);
}
)";

// The texture's alpha is plain glyph coverage, so no threshold is applied and the edges are as
// smooth as the glyph bitmap. Coverage scales alpha alone.
const char* const labelNormal_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_textColor;

void main()
{
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, u_textColor.a * texture2D(GX_Texture0, v_texCoord).a);
}
)";

// Glyph coverage in alpha, outline coverage in red.
const char* const labelOutline_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main()
{
    vec4 texSample = texture2D(GX_Texture0, v_texCoord);
    float fontAlpha = texSample.a;
    float outlineAlpha = texSample.r;
    if ((fontAlpha + outlineAlpha) > 0.0)
    {
        vec4 color = u_textColor * fontAlpha + u_effectColor * (1.0 - fontAlpha);
        gl_FragColor = v_fragmentColor * vec4(color.rgb, max(fontAlpha, outlineAlpha) * color.a);
    }
    else
    {
        discard;
    }
}
)";

// Reads no varying, so it links with any vertex stage, and every covered pixel gets the same
// colour.
const char* const color3D_frag = R"(
uniform vec4 u_color;

void main()
{
    gl_FragColor = u_color;
}
)";

// Takes the already flipped TextureCoordOut, so it goes with the 3D vertex stages and not with
// those that write v_texCoord.
const char* const colorTexture3D_frag = R"(
#ifdef GL_ES
varying mediump vec2 TextureCoordOut;
#else
varying vec2 TextureCoordOut;
#endif
uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(GX_Texture0, TextureCoordOut) * u_color;
}
)";

namespace {

// Ambient, directional, point and spot lighting; the two lit fragment shaders differ only in
// whether the lit colour tints a texture.
constexpr char litColor[] = R"(
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
uniform vec3 u_DirLightSourceColor[MAX_DIRECTIONAL_LIGHT_NUM];
uniform vec3 u_DirLightSourceDirection[MAX_DIRECTIONAL_LIGHT_NUM];
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
uniform vec3 u_PointLightSourceColor[MAX_POINT_LIGHT_NUM];
uniform float u_PointLightSourceRangeInverse[MAX_POINT_LIGHT_NUM];
varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
uniform vec3 u_SpotLightSourceColor[MAX_SPOT_LIGHT_NUM];
uniform vec3 u_SpotLightSourceDirection[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceInnerAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceOuterAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceRangeInverse[MAX_SPOT_LIGHT_NUM];
varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];
#endif
uniform vec3 u_AmbientLightSourceColor;

#if ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))
#define GX_LIT 1
varying vec3 v_normal;
#endif

#ifdef GL_ES
varying mediump vec2 TextureCoordOut;
#else
varying vec2 TextureCoordOut;
#endif
uniform vec4 u_color;

vec3 computeLighting(vec3 normalVector, vec3 lightDirection, vec3 lightColor, float attenuation)
{
    float diffuse = max(dot(normalVector, lightDirection), 0.0);
    return lightColor * diffuse * attenuation;
}

vec4 litColor()
{
#ifdef GX_LIT
    vec3 normal = normalize(v_normal);
    vec4 combinedColor = vec4(u_AmbientLightSourceColor, 1.0);
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_DIRECTIONAL_LIGHT_NUM; ++i)
    {
        vec3 lightDirection = normalize(u_DirLightSourceDirection[i] * 2.0);
        combinedColor.xyz += computeLighting(normal, -lightDirection, u_DirLightSourceColor[i], 1.0);
    }
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i)
    {
        vec3 ldir = v_vertexToPointLightDirection[i] * u_PointLightSourceRangeInverse[i];
        float attenuation = clamp(1.0 - dot(ldir, ldir), 0.0, 1.0);
        combinedColor.xyz += computeLighting(normal, normalize(v_vertexToPointLightDirection[i]),
                                             u_PointLightSourceColor[i], attenuation);
    }
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i)
    {
        vec3 ldir = v_vertexToSpotLightDirection[i] * u_SpotLightSourceRangeInverse[i];
        float attenuation = clamp(1.0 - dot(ldir, ldir), 0.0, 1.0);
        vec3 vertexToSpotLightDirection = normalize(v_vertexToSpotLightDirection[i]);
        vec3 spotLightDirection = normalize(u_SpotLightSourceDirection[i] * 2.0);
        float spotCutoffCos = dot(spotLightDirection, -vertexToSpotLightDirection);
        float intensity = smoothstep(u_SpotLightSourceOuterAngleCos[i], u_SpotLightSourceInnerAngleCos[i],
                                     spotCutoffCos);
        attenuation = clamp(attenuation * intensity, 0.0, 1.0);
        combinedColor.xyz += computeLighting(normal, vertexToSpotLightDirection, u_SpotLightSourceColor[i],
                                             attenuation);
    }
#endif
    return u_color * combinedColor;
#else
    return u_color;
#endif
}
)";

// Point and spot lights fade with the squared share of their range: at distance 5 with a range of
// 10 the factor is 1 - 0.25 = 0.75, and from 10 on it is 0. That needs the light vectors at full
// length, so they are normalized only for the diffuse term. A spot also fades between its outer
// and inner cone cosines. Lights add to the ambient colour without changing alpha. With all three
// light counts at 0 the result is plain u_color, ambient light left out.
constexpr auto colorNormal3D = joinSources(litColor, R"(
void main()
{
    gl_FragColor = litColor();
}
)");

// The texel is multiplied by the lit colour, so a black texel stays black under any light. The
// light counts size the varying arrays, so both stages of a lit program must be compiled with the
// same values.
constexpr auto colorNormalTexture3D = joinSources(litColor, R"(
void main()
{
    gl_FragColor = texture2D(GX_Texture0, TextureCoordOut) * litColor();
}
)");

} // namespace

// These point into arrays of static storage, as the joined vertex texts do.
const char* const colorNormal3D_frag = colorNormal3D.data();
const char* const colorNormalTexture3D_frag = colorNormalTexture3D.data();

// Three factors meet here: the texel, the particle's own colour and a uniform for the whole
// system. Fading the system through u_color thus keeps the differences between particles.
const char* const particleTexture3D_frag = R"(
varying vec2 TextureCoordOut;
varying vec4 ColorOut;
uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(GX_Texture0, TextureCoordOut) * ColorOut * u_color;
}
)";

// For particles without a texture. It can share particle3D_vert, since a varying the vertex stage
// writes may go unread.
const char* const particleColor3D_frag = R"(
varying vec4 ColorOut;
uniform vec4 u_color;

void main()
{
    gl_FragColor = ColorOut * u_color;
}
)";

// The direction needs no normalizing: a cube map lookup picks the face from the largest component
// and divides by it. (0.2, -0.9, 0.4) reads the negative y face, and (0.4, -1.8, 0.8) the same
// texel.
const char* const skybox3D_frag = R"(
varying vec3 v_reflect;
uniform samplerCube u_Env;
uniform vec4 u_color;

void main()
{
    gl_FragColor = textureCube(u_Env, v_reflect) * u_color;
}
)";

// Four detail layers weighted by the alpha map's r, g, b and 1 - a, lit by a light map and one
// directional light. u_color is part of the program's interface but not of the result.
const char* const terrain3D_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

uniform vec3 u_color;
varying vec2 v_texCoord;
varying vec3 v_normal;
uniform int u_has_alpha;
uniform int u_has_light_map;
uniform sampler2D u_alphaMap;
uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
uniform sampler2D u_texture2;
uniform sampler2D u_texture3;
uniform sampler2D u_lightMap;
uniform float u_detailSize[4];
uniform vec3 u_lightDir;

void main()
{
    vec4 lightColor;
    if (u_has_light_map <= 0)
        lightColor = vec4(1.0, 1.0, 1.0, 1.0);
    else
        lightColor = texture2D(u_lightMap, v_texCoord);
    float lightFactor = dot(-u_lightDir, v_normal);
    if (u_has_alpha <= 0)
    {
        gl_FragColor = texture2D(u_texture0, v_texCoord) * lightColor * lightFactor;
    }
    else
    {
        vec4 blendFactor = texture2D(u_alphaMap, v_texCoord);
        vec4 color = texture2D(u_texture0, v_texCoord * u_detailSize[0]) * blendFactor.r +
                     texture2D(u_texture1, v_texCoord * u_detailSize[1]) * blendFactor.g +
                     texture2D(u_texture2, v_texCoord * u_detailSize[2]) * blendFactor.b +
                     texture2D(u_texture3, v_texCoord * u_detailSize[3]) * (1.0 - blendFactor.a);
        gl_FragColor = vec4(color.rgb * lightColor.rgb * lightFactor, 1.0);
    }
}
)";

const char* const cameraClear_frag = R"(
#ifdef GL_ES
varying mediump vec2 v_texCoord;
varying mediump vec3 v_color;
#else
varying vec2 v_texCoord;
varying vec3 v_color;
#endif

void main()
{
    gl_FragColor = vec4(v_color, 1.0);
}
)";

} // namespace gx::shaders
