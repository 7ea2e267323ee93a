// DataResource: a resource that holds a file's bytes. The base of the XML,
// JSON, string-table, audio and graphics resources; also the class of plain
// data (text, sounds, shader sources, fonts' faces). Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "KivResource.h"
#include "KivWString.h"

class Serializer;

class DataResource : public KivResource {
 public:
  DataResource() = default;
  // Stops the streams still playing from these bytes (through the audio
  // stop hook), then releases the data.
  ~DataResource() override;
  DataResource(const DataResource&) = delete;
  DataResource& operator=(const DataResource&) = delete;

  KIV_CLASS_ID(DataResource)
  virtual const char* getClassName() const { return "DataResource"; }
  // Releases the data; the size becomes 0.
  virtual void unload();
  // unload(), then keeps data (from the engine allocator; now owned) and size.
  // Subclasses parse after calling it. Data may be null only with size 0.
  virtual void load(void* data, uint32_t size);
  // Told the id's extension (without the dot) before load; empty here.
  virtual void setExtension(const KivWString& extension) {}

  // Writing: u32 size, then the bytes when not 0. Reading: unload(), u32
  // size, then that many bytes into a new buffer from the current heap; a
  // size over kMaxStreamBytes is refused before allocating (log line
  // "Refusing to read a data stream of %u bytes") and leaves no data.
  void serialize(Serializer& serializer) override;
  static constexpr uint32_t kMaxStreamBytes = 256u << 20;

  uint32_t getSize() const { return m_size; }
  // Hands the data (engine allocator) to the caller, who frees it; the
  // resource holds none afterwards.
  void* releaseData();
  void* getData() const { return m_pData; }
  // The id's text before its last "/" (an id without "/" is its own folder).
  const KivWString& getFolder() const { return m_folder; }
  // The id's text after its last "/".
  const KivWString& getFileName() const { return m_fileName; }
  // The id as folder + "/" + file name.
  KivWString getId() const;
  void setNameAndFolder(const KivWString& id);

  // The file the bytes came from, relative to the data root with any locale
  // override folder in front ("Loc/fr/Common/a.png"); the id when the bytes
  // did not come from a package. The texture cache keys its files by it.
  const KivWString& getSourceName() const { return m_sourceName; }
  void setSourceName(const KivWString& name) { m_sourceName = name; }

  // The audio seam: asked to stop, at once, every stream that reads these
  // bytes (on both streamers, fading ones too) before they are released by
  // unload, load or deletion. The audio wiring installs it (it must do
  // nothing while no streamer exists); null (the default) stops nothing.
  using StopAudioHook = void (*)(const void* data, size_t size);
  static StopAudioHook setStopAudioHook(StopAudioHook hook);
  static StopAudioHook getStopAudioHook();

 private:
  uint32_t m_size = 0;
  void* m_pData = nullptr;
  KivWString m_fileName;
  KivWString m_folder;
  KivWString m_sourceName;
};
