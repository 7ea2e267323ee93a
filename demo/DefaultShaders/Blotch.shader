#glsl
#name Blotch

#attributes
a_position : ATTRIB_VERTEX
a_texCoord : ATTRIB_UV1
#endattributes

#uniforms
s_texture : UNIFORM_TX_SAMPLE_UNIT
s_texture2 : BLOTCH_MAP
alpha : BLOTCH_ALPHA
offset : BLOTCH_OFFSET
#enduniforms

#vert
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main()
{
    // The post-effect quad comes in clip space.
    v_texCoord = a_texCoord;
    gl_Position = a_position;
}
#endvert

#frag
precision mediump float;
uniform sampler2D s_texture;
uniform sampler2D s_texture2;
uniform float alpha;
uniform vec2 offset;
varying vec2 v_texCoord;
void main()
{
    // alpha runs from 0 (nothing of the layer) to 2 (all of it): the dark
    // parts of the blotch map open first.
    float blotch = texture2D(s_texture2, v_texCoord + offset).r;
    float reveal = clamp(alpha - blotch, 0.0, 1.0);
    vec4 picture = texture2D(s_texture, v_texCoord);
    gl_FragColor = vec4(picture.rgb, picture.a * reveal);
}
#endfrag
