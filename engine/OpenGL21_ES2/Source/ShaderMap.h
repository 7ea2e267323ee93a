// The process-wide map from shader name to program. The shader resources
// fill it (the first program of a name wins); the graphics manager picks its
// current program from it. Main thread only.
#pragma once
#include "KivWString.h"

class ShaderGLSL;

namespace ShaderMap {
// Creates the (empty) map; nothing when it exists.
void create();
// Deletes the map (not the shaders, which belong to their resources).
void destroy();
bool exists();
// Null when the name is not registered or the map does not exist.
ShaderGLSL* find(const KivWString& name);
// Registers shader under its name unless that name is taken; false when it
// was not registered (taken, null shader, or no map).
bool add(ShaderGLSL* shader);
// Removes shader's entry when it is the registered one; the graphics manager
// forgets it when it was current.
void remove(ShaderGLSL* shader);
unsigned count();
}  // namespace ShaderMap
