// The graphics code's part of the start-up registrations, run through the
// resource code's registration hooks (the graphics wiring plugs them in).
// Main thread only.
#pragma once

// What registerGraphicsClasses runs for the user interface: its class
// factories go in after the shader registry is created and come out after
// it is deleted. Graphics never includes the UI code: the UI layer's wiring
// fills this in. A null member registers (or removes) nothing.
struct UIClassRegistration {
  void (*registerClasses)() = nullptr;
  void (*unregisterClasses)() = nullptr;
};
// Installs the UI's registration; returns the previous one.
UIClassRegistration setUIClassRegistration(const UIClassRegistration& registration);

// What the registration hooks run, in this order: the GeomResource ("geom"),
// GxFontResource ("font"), GxImageResource, GxSpriteResource ("sprite"),
// GxAtlasResource and ShaderResource factories, each with its extensions; the
// shader map, the UI classes, and the clear colour (0, 0, 0, 0), which
// creates the graphics manager.
void registerGraphicsClasses();
// Deletes the shader map, removes the UI classes and the sprite, atlas, image,
// font, geometry and shader resource factories (so that the registrations can
// run again).
void unregisterGraphicsClasses();
