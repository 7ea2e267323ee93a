#glsl
#name ETC1A_Default

#attributes
a_position : ATTRIB_VERTEX
a_colour : ATTRIB_COLOUR1
a_texCoord : ATTRIB_UV1
#endattributes

#uniforms
u_mvp : UNIFORM_MVP_MATRIX
u_colour : UNIFORM_COLOUR
u_enableVertexColour : UNIFORM_ENABLE_VERTEX_COLOUR
u_enableTexture : UNIFORM_ENABLE_TEXTURE
s_texture : UNIFORM_TX_SAMPLE_UNIT
u_colorCombineMode : COLOR_COMBINE_MODE
s_texture_a : ALPHA_SAMPLER
#enduniforms

#vert
uniform mat4 u_mvp;
uniform vec4 u_colour;
uniform int u_enableVertexColour;
uniform int u_enableTexture;
uniform int u_colorCombineMode;
attribute vec4 a_position;
attribute vec4 a_colour;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
// The fragment is min(texel * v_scale + v_offset, 1): every combine mode and
// the untextured case are a scale and an offset worked out here, per vertex,
// so that the software rasteriser pays for one multiply-add per fragment.
varying vec4 v_scale;
varying vec4 v_offset;
void main()
{
    vec4 colour = u_colour * mix(vec4(1.0), a_colour, float(u_enableVertexColour));
    float textured = float(u_enableTexture);
    float mode = float(u_colorCombineMode);
    float added = step(0.5, mode) * (1.0 - step(1.5, mode));  // mode 1: colour added
    float replaced = step(1.5, mode);                         // mode 2: colour replaces
    float tinted = 1.0 - added - replaced;                    // mode 0: texture tinted
    v_scale = textured * vec4(tinted * colour.rgb + vec3(added), colour.a);
    v_offset = vec4((textured * (added + replaced) + (1.0 - textured)) * colour.rgb, (1.0 - textured) * colour.a);
    v_texCoord = a_texCoord;
    gl_Position = u_mvp * a_position;
}
#endvert

#frag
precision mediump float;
uniform sampler2D s_texture;
uniform sampler2D s_texture_a;
varying vec2 v_texCoord;
varying vec4 v_scale;
varying vec4 v_offset;
void main()
{
    // ETC1 has no alpha: it comes from the separate plane on unit 1.
    vec4 texel = vec4(texture2D(s_texture, v_texCoord).rgb, texture2D(s_texture_a, v_texCoord).r);
    gl_FragColor = min(texel * v_scale + v_offset, 1.0);
}
#endfrag
