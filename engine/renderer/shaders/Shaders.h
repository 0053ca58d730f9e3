#pragma once

// GLSL ES 1.00 sources of the engine's built-in shader programs. The program prepends its own
// precision lines and the built-in uniform header (GX_PMatrix, GX_MVPMatrix, GX_Texture0, ...),
// so these texts only declare their attributes, varyings and user uniforms.
namespace gx::shaders {

// Vertex sources.
extern const char* const positionTextureColor_vert;       // MVP, passes colour and texture coordinate
extern const char* const positionTextureColor_noMVP_vert; // projection only (vertices in world space)
extern const char* const positionColor_vert;
extern const char* const positionColorTextureAsPointsize_vert;
extern const char* const positionTexture_vert;
extern const char* const position_uColor_vert;
extern const char* const positionColorLengthTexture_vert;
extern const char* const positionColorPremultiplied_vert; // the draw nodes' plain fills
extern const char* const positionTexture3D_vert;
extern const char* const skinPositionTexture3D_vert;
extern const char* const positionNormalTexture3D_vert;
extern const char* const skinPositionNormalTexture3D_vert;
extern const char* const particle3D_vert;
extern const char* const skybox3D_vert;
extern const char* const terrain3D_vert;
extern const char* const cameraClear_vert;

// Fragment sources.
extern const char* const positionColor_frag;
extern const char* const positionTexture_frag;
extern const char* const positionTextureA8Color_frag;
extern const char* const positionTextureColor_frag;
extern const char* const positionTextureColorAlphaTest_frag;
extern const char* const positionTexture_uColor_frag;
extern const char* const positionColorLengthTexture_frag;
extern const char* const uiGrayScale_frag;
extern const char* const labelDistanceFieldNormal_frag;
extern const char* const labelDistanceFieldGlow_frag;
extern const char* const labelNormal_frag;
extern const char* const labelOutline_frag;
extern const char* const color3D_frag;
extern const char* const colorTexture3D_frag;
extern const char* const colorNormal3D_frag;
extern const char* const colorNormalTexture3D_frag;
extern const char* const particleTexture3D_frag;
extern const char* const particleColor3D_frag;
extern const char* const skybox3D_frag;
extern const char* const terrain3D_frag;
extern const char* const cameraClear_frag;

} // namespace gx::shaders
