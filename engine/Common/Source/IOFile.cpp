/*
 * Gives callers one file handle over two back ends. Opening for mode 0 tries the archives and then
 * the native file, while other modes go straight to the native one. The calls that read, write or
 * seek pass through checkUsable and answer 0 or false when it fails. The path helpers at the end
 * work on the text alone and never touch the disk.
 */
#include "IOFile.h"

#include "EFS.h"
#include "IOFileImplementation.h"
#include "KivAssert.h"
#include "Memory.h"
#include "PlatformReplaceFile.h"
#include "ResolvedPath.h"

IOFile::~IOFile() { release(); }

bool IOFile::open(const KivWString& name, uint8_t mode) {
  // Keeps the strings and back end made while opening on the general heap, whichever heap the
  // caller has current.
  SetHeap heap(Memory::HEAP_GENERAL);
  return open(ResolvedPath::of(name, mode == 0 ? ResolvedPath::READ : ResolvedPath::AS_GIVEN), mode);
}

bool IOFile::open(const ResolvedPath& path, uint8_t mode) {
  release();
  m_open = 0;
  m_closed = 0;
  SetHeap heap(Memory::HEAP_GENERAL);
  m_name = path.id;
  if (mode == 0) m_pIO = EFS::openFile(path, 0);
  if (!m_pIO) m_pIO = IOFileImplementation::openNative(path.native, mode);
  m_open = m_pIO != nullptr;
  return m_open;
}

// Closes the back end once but keeps the object, which renameFile still uses afterwards; release
// deletes it.
void IOFile::close() {
  if (!m_pIO) return;
  if (m_open && !m_closed) {
    m_closed = 1;
    m_pIO->close();
  }
}

void IOFile::release() {
  close();
  delete m_pIO;
  m_pIO = nullptr;
  m_open = 0;
}

bool IOFile::checkUsable() const {
  KIV_ASSERT(isOpen(), "File is not open");
  if (!isOpen()) return false;
  KIV_ASSERT(m_pIO != nullptr, "Assertion Failed: m_pIO!= NULL");
  return m_pIO != nullptr;
}

uint32_t IOFile::read(uint32_t size, void* buffer) { return checkUsable() ? m_pIO->read(size, buffer) : 0; }

uint32_t IOFile::write(uint32_t size, const void* buffer) {
  return checkUsable() ? m_pIO->write(size, buffer) : 0;
}

uint32_t IOFile::writeByte(uint8_t value) { return checkUsable() ? m_pIO->writeByte(value) : 0; }

uint32_t IOFile::writeShort(uint16_t value) { return checkUsable() ? m_pIO->writeShort(value) : 0; }

bool IOFile::seek(uint8_t origin, int32_t offset) { return checkUsable() && m_pIO->seek(origin, offset); }

bool IOFile::eof() { return checkUsable() && m_pIO->eof(); }

bool IOFile::seekAbsolute(uint64_t position) { return checkUsable() && m_pIO->seekAbsolute(position); }

uint64_t IOFile::size64() { return checkUsable() ? m_pIO->size64() : 0; }

void* IOFile::loadFile(const KivWString& path, uint32_t& size) {
  SetHeap heap(Memory::HEAP_GENERAL);
  size = 0;
  const ResolvedPath resolved = ResolvedPath::of(path, ResolvedPath::LOAD);
  // Any null from the archives, including a file refused for its size, falls through to the native
  // file.
  if (void* archived = EFS::loadFile(resolved, size)) return archived;
  return IOFileImplementation::loadNative(resolved.native, size);
}

void IOFile::renameFile(const KivWString& from, const KivWString& to) {
  const ResolvedPath source = ResolvedPath::of(from, ResolvedPath::READ);
  IOFile file;
  if (!file.open(source, 0)) return;
  // The file is closed before the rename, but m_pIO stays valid until the handle is destroyed.
  file.close();
  // Both names resolve as the open did, so a relative name renames the file
  // that was found under the data root.
  file.m_pIO->rename(source.native, ResolvedPath::of(to, ResolvedPath::READ).native);
}

bool IOFile::replaceNativeFile(const KivWString& path, const void* data, uint32_t size, std::string& reason) {
  SetHeap heap(Memory::HEAP_GENERAL);
  const ResolvedPath resolved = ResolvedPath::of(path, ResolvedPath::AS_GIVEN);
  if (resolved.native.empty()) {
    reason = "out of memory";
    return false;
  }
  return Platform::replaceFile(resolved.native.c_str(), data, size, reason);
}

// Matches anywhere in the path and in lower case only, so "a.vert.txt" counts and "A.VERT" does
// not.
bool IOFile::isShaderSourcePath(const KivWString& path) {
  return path.find(KivWString(".vert")) >= 0 || path.find(KivWString(".frag")) >= 0;
}

bool IOFile::isShaderSourcePath(const std::string& utf8) {
  return utf8.find(".vert") != std::string::npos || utf8.find(".frag") != std::string::npos;
}

// "a/b.tar.gz" gives "gz", and "a.b/c" gives nothing because the search stops at the "/". Index 0
// is not looked at, so ".png" has no extension.
KivWString getFileExtension(const KivWString& path) {
  const int length = int(path.length());
  for (int i = length - 1; i > 0; --i) {
    const char16_t unit = path.charAt(i);
    if (unit == u'/') return KivWString();
    if (unit == u'.') return path.substring(i + 1, length);
  }
  return KivWString();
}

KivWString toNativePath(const KivWString& path) {
  KivWString native = path;
  native.replaceChar(u'\\', u'/');
  return native;
}

std::string toNativeUtf8(const KivWString& path) { return KivWStringToChar(toNativePath(path)).c_str(); }

// An empty prefix matches nothing; otherwise every path would seem to begin with a root that is
// not set.
bool pathBeginsWith(const KivWString& path, const KivWString& prefix) {
  return prefix.length() > 0 && path.matchesAt(prefix, 0);
}

// A ":" anywhere makes the path absolute, which covers drive names such as "C:/maps". A leading
// "\" does not count, so convert separators first where that matters.
bool isAbsolutePath(const KivWString& path) {
  return (path.length() > 0 && path.charAt(0) == u'/') || path.find(KivWString(":")) >= 0;
}
