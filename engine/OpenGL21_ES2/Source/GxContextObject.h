// Objects that must be built again after a lost GL context, and the one
// registry the application shell walks after it made a new context. An
// object registers under its kind for as long as it lives; a class whose
// objects hold GL state derives from GxContextObject and implements
// rebuildContextObject, and keeps no list of its own. Main thread only.
#pragma once
#include <cstdint>

class GxContextObject {
 public:
  // The kinds in the order of the rebuild.
  enum Kind : uint8_t {
    IMAGE_TEXTURES,  // the textures of the image resources
    TEXTURE_FONTS,
    RENDER_TARGETS,
    TEXT_LAYOUTS,  // the layouts of the text actors
    SHADERS,       // the shader resources
    KIND_COUNT
  };

  GxContextObject(const GxContextObject&) = delete;
  GxContextObject& operator=(const GxContextObject&) = delete;

  Kind getContextKind() const { return m_kind; }
  // The next object of the same kind in rebuild order (null after the last).
  GxContextObject* nextOfKind() const { return m_pNext; }
  GxContextObject* previousOfKind() const { return m_pPrev; }

  // The oldest and the newest registered object of a kind (null when none).
  static GxContextObject* firstOfKind(Kind kind);
  static GxContextObject* lastOfKind(Kind kind);
  static uint32_t countOfKind(Kind kind);

  // After a new GL context is current: marks every GL name made so far as
  // dead (markGLContextLost), then calls rebuildContextObject once on every
  // object registered when the call began, kind by kind in Kind order and,
  // within a kind, in registration order. Objects made during the walk are
  // not visited (they were made in the new context); objects destroyed during
  // it are skipped.
  static void rebuildAll();

 protected:
  explicit GxContextObject(Kind kind);
  virtual ~GxContextObject();

  // Makes the object's GL state again in the current (new) context. The names
  // it held belong to the lost one: their holders only forget them.
  virtual void rebuildContextObject() = 0;

 private:
  Kind m_kind;
  uint32_t m_builtIn;  // the walk that last built it (0: none yet)
  GxContextObject* m_pPrev = nullptr;
  GxContextObject* m_pNext = nullptr;
};
