// The registrations that tie file extensions to resource classes, run at
// start-up in this order, before the archive is mounted:
//   registerDataResources()        DataResource (txt csv bin lua ttf psi vert
//                                  frag wav ogg mp3), StringResource (str)
//   registerXmlAndJsonResources()  XmlResource (xml exml), JSONResource (json
//                                  jsn), the XML root-tag statics, the archive
//                                  key
//   registerGraphicsResources()    the graphics classes (through the hook)
//   registerAudioResource()        AudioResource (brsar)
// and at shut-down unregisterAudioResource(), unregisterGraphicsResources(),
// then unregisterXmlResources() from the engine's shut-down sequence
// (registerXmlAndJsonResources plugs it in as the resource statics hook).
//
// Seams (RegistrationHooks; each may stay null and then does nothing):
//   registerGraphics / unregisterGraphics - the graphics code's own
//     registrations (its resource factories and extensions, the shader
//     registry, the UI classes, the graphics manager's clear colour).
//   shutdownAudio - run by unregisterAudioResource after its factory is gone.
// Main thread only.
#pragma once

struct RegistrationHooks {
  void (*registerGraphics)() = nullptr;
  void (*unregisterGraphics)() = nullptr;
  void (*shutdownAudio)() = nullptr;
};
// Installs the hooks (a null member: none for that one); returns the
// previous ones.
RegistrationHooks setRegistrationHooks(const RegistrationHooks& hooks);
const RegistrationHooks& getRegistrationHooks();

void registerDataResources();
void registerXmlAndJsonResources();
void registerGraphicsResources();
void registerAudioResource();
// All four, in order.
void registerResourceTypes();

void unregisterAudioResource();
void unregisterGraphicsResources();
void unregisterXmlResources();
