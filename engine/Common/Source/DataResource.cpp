/*
 * Keeps one buffer of bytes with its size and frees it in a single place, unload, which load, a
 * reading serialize and the destructor all go through. Before freeing, unload passes the bytes to
 * a stop hook shared by all resources. releaseData bypasses both, giving the buffer away unfreed
 * and without calling the hook.
 */
#include "DataResource.h"

#include "KivLog.h"
#include "Memory.h"
#include "Serializer.h"

namespace {

DataResource::StopAudioHook s_stopAudio = nullptr;

}  // namespace

DataResource::StopAudioHook DataResource::setStopAudioHook(StopAudioHook hook) {
  const StopAudioHook previous = s_stopAudio;
  s_stopAudio = hook;
  return previous;
}
DataResource::StopAudioHook DataResource::getStopAudioHook() { return s_stopAudio; }

// The subclass part is already gone here, so an override of unload does not run.
DataResource::~DataResource() { DataResource::unload(); }

void DataResource::unload() {
  // A streamer may still be reading these bytes (any bytes can be played,
  // whatever the file's name).
  if (s_stopAudio && m_pData) s_stopAudio(m_pData, m_size);
  Memory::free(m_pData);
  m_pData = nullptr;
  m_size = 0;
}

void* DataResource::releaseData() {
  void* data = m_pData;
  m_pData = nullptr;
  m_size = 0;
  return data;
}

void DataResource::load(void* data, uint32_t size) {
  // Frees the old buffer first, so data must not be the buffer already held.
  unload();
  m_pData = data;
  m_size = data ? size : 0;
}

KivWString DataResource::getId() const { return m_folder + "/" + m_fileName; }

void DataResource::setNameAndFolder(const KivWString& id) {
  int slash = -1;
  for (unsigned i = id.length(); i-- > 0;) {
    if (id.charAt(static_cast<int>(i)) == u'/') {
      slash = static_cast<int>(i);
      break;
    }
  }
  m_fileName = id.substring(slash + 1, -1);
  // "UI/a.png" splits into "UI" and "a.png"; "page" becomes both folder and name.
  m_folder = slash >= 0 ? id.substring(0, slash) : id;
}

void DataResource::serialize(Serializer& serializer) {
  if (serializer.isWriting()) {
    uint32_t size = m_size;
    serializer.u32(&size);
    if (size) serializer.bytes(&size, m_pData);
    return;
  }
  unload();
  uint32_t size = 0;
  serializer.u32(&size);
  if (!size) return;
  if (size > kMaxStreamBytes) {
    KIV_LOG("Refusing to read a data stream of %u bytes", size);
    return;
  }
  void* data = Memory::allocate(size, Memory::HEAP_CURRENT, 4);
  if (!data) return;
  serializer.bytes(&size, data);
  m_pData = data;
  m_size = size;
}
