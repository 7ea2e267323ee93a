// The graphics code's part of the start-up registrations: plugs its
// registration functions and its frame-during-load hook into the resource
// code. Every program that links the graphics manager has them installed
// before main (installGraphicsRegistrations puts them back after a test
// replaced them). Main thread only.
#pragma once

void installGraphicsRegistrations();

// What the registration hooks run: the ShaderResource factory and "shader"
// extension, the shader map, and the clear colour (0, 0, 0, 0), which creates
// the graphics manager. The other graphics resource classes join here as they
// are built.
void registerGraphicsClasses();
// Deletes the shader map and removes the ShaderResource factory.
void unregisterGraphicsClasses();
