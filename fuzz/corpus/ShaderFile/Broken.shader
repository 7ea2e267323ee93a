#glsl
#name Broken

#attributes
a_position : ATTRIB_VERTEX
#endattributes

#uniforms
u_colour : UNIFORM_COLOUR
#enduniforms

#vert
attribute vec4 a_position;
void main()
{
    gl_Position = a_position;
}
#endvert

#frag
precision mediump float;
uniform vec4 u_colour;
void main()
{
    // Deliberately broken: no such variable, for the compile-failure test.
    gl_FragColor = u_colour * undeclaredTint;
}
#endfrag
