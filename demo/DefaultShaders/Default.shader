#glsl
#name Default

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
#enduniforms

#vert
uniform mat4 u_mvp;
attribute vec4 a_position;
attribute vec4 a_colour;
attribute vec2 a_texCoord;
varying vec4 v_colour;
varying vec2 v_texCoord;
void main()
{
    v_colour = a_colour;
    v_texCoord = a_texCoord;
    gl_Position = u_mvp * a_position;
}
#endvert

#frag
precision mediump float;
uniform vec4 u_colour;
uniform int u_enableVertexColour;
uniform int u_enableTexture;
uniform int u_colorCombineMode;
uniform sampler2D s_texture;
varying vec4 v_colour;
varying vec2 v_texCoord;
// Without branches: the software rasteriser runs both sides of every branch.
// Combine modes: 0 the texture tinted by the colour, 1 the colour added to
// the texture, 2 the colour replacing the texture's colour (alpha kept).
void main()
{
    vec4 colour = u_colour * mix(vec4(1.0), v_colour, float(u_enableVertexColour));
    vec4 texel = texture2D(s_texture, v_texCoord);
    float mode = float(u_colorCombineMode);
    vec3 rgb = mix(texel.rgb * colour.rgb, clamp(texel.rgb + colour.rgb, 0.0, 1.0), step(0.5, mode));
    rgb = mix(rgb, colour.rgb, step(1.5, mode));
    gl_FragColor = mix(colour, vec4(rgb, texel.a * colour.a), float(u_enableTexture));
}
#endfrag
