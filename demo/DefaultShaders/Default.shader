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
uniform vec4 u_colour;
uniform int u_enableVertexColour;
uniform int u_enableTexture;
uniform int u_colorCombineMode;
attribute vec4 a_position;
attribute vec4 a_colour;
attribute vec2 a_texCoord;
varying vec4 v_colour;
varying vec2 v_texCoord;
// x: colour added (mode 1), y: colour replaces (mode 2), z: textured.
varying vec3 v_combine;
void main()
{
    // Everything that depends on uniforms alone is worked out per vertex:
    // the software rasteriser pays for every instruction of every fragment.
    v_colour = u_colour * mix(vec4(1.0), a_colour, float(u_enableVertexColour));
    float mode = float(u_colorCombineMode);
    v_combine = vec3(step(0.5, mode) * (1.0 - step(1.5, mode)), step(1.5, mode), float(u_enableTexture));
    v_texCoord = a_texCoord;
    gl_Position = u_mvp * a_position;
}
#endvert

#frag
precision mediump float;
uniform sampler2D s_texture;
varying vec4 v_colour;
varying vec2 v_texCoord;
varying vec3 v_combine;
// Combine modes: 0 the texture tinted by the colour, 1 the colour added to
// the texture, 2 the colour replacing the texture's colour (alpha kept).
void main()
{
    vec4 texel = texture2D(s_texture, v_texCoord);
    vec3 rgb = texel.rgb * v_colour.rgb * (1.0 - v_combine.x - v_combine.y)
             + min(texel.rgb + v_colour.rgb, 1.0) * v_combine.x + v_colour.rgb * v_combine.y;
    gl_FragColor = mix(v_colour, vec4(rgb, texel.a * v_colour.a), v_combine.z);
}
#endfrag
