#glsl
#name Page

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
u_texCoordOffset : TEXCOORD_OFFSET
u_texCoordScale : TEXCOORD_SCALE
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
uniform vec2 u_texCoordOffset;
// The texture coordinates are made for the page pictures' textures; another
// texture of another size (a render target) is read over the same pixels.
uniform vec2 u_texCoordScale;
void main()
{
    vec4 colour = u_colour;
    // Vertex colours arrive as bytes (0-255), not normalised.
    if (u_enableVertexColour != 0) colour *= v_colour * (1.0 / 255.0);
    if (u_enableTexture != 0)
        gl_FragColor = texture2D(s_texture, v_texCoord * u_texCoordScale + u_texCoordOffset) * colour;
    else
        gl_FragColor = colour;
}
#endfrag
