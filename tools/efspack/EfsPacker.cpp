/*
 * Builds a packed archive in memory and can write one from a folder tree. packFolder reads the
 * tree through collect and hands the files to pack, which turns each name into an item keyed by
 * half of its digest and adds a listing per folder. The items are sorted before anything is laid
 * out, because table position and data order both follow the digest. Header, table and data then
 * go into one byte vector, each table entry being enciphered once its offset and size are known.
 */
#include "EfsPacker.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "EFS.h"
#include "EFSDir.h"
#include "EncryptBf.h"
#include "Md5.h"
#include "PlatformFile.h"

namespace EfsPacker {
namespace {

// Stores the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void putLittle(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// One archive entry. A null file marks a listing whose bytes are in listingData; otherwise file
// points into the caller's vector, which must stay unchanged while pack runs.
struct Item {
  uint8_t digestHalf[8];
  const File* file;
  std::string listingName;  // for listing files, which the packer makes
  std::vector<uint8_t> listingData;
  uint32_t offsetUnits = 0;
};

// Folder path (as given, "/" separated, no leading "/") -> children.
using Folders = std::map<std::string, std::map<std::string, bool>>;

std::string withSlashes(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  while (!name.empty() && name[0] == '/') name.erase(0, 1);
  return name;
}

// Records every step of one path. "a/b.txt" marks "a" as a folder under "", then puts "b.txt" as a
// file under "a".
void addToFolders(const std::string& name, Folders& folders) {
  std::string folder;
  size_t start = 0;
  folders[""];
  while (true) {
    const size_t slash = name.find('/', start);
    const std::string part =
        name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const bool isFolder = slash != std::string::npos;
    // The "or" keeps a child marked as a folder once any path has gone through it, whatever order
    // the files come in.
    if (!part.empty()) folders[folder][part] = folders[folder][part] || isFolder;
    if (!isFolder) return;
    folder = folder.empty() ? part : folder + "/" + part;
    folders[folder];
    start = slash + 1;
  }
}

}  // namespace

// A 32-bit record count, then per child a folder flag, a length byte and the name. The single
// folder "ui" gives 01 00 00 00 01 02 75 69. Names are cut at 255 bytes to fit the length byte.
std::vector<uint8_t> listing(const std::vector<std::pair<std::string, bool>>& children) {
  std::vector<uint8_t> out(4);
  putLittle(out.data(), uint32_t(children.size()));
  for (const auto& [name, isFolder] : children) {
    out.push_back(isFolder ? 1 : 0);
    out.push_back(uint8_t(std::min<size_t>(name.size(), 255)));
    out.insert(out.end(), name.begin(), name.begin() + long(std::min<size_t>(name.size(), 255)));
  }
  return out;
}

bool pack(const std::vector<File>& files, const Options& options, std::vector<uint8_t>& archive,
          std::string& error) {
  // The unit is a divisor when offsets are aligned below.
  if (options.unit == 0) {
    error = "the offset unit must be at least 1";
    return false;
  }
  std::vector<Item> items;
  std::map<std::string, std::string> names;  // normalised -> as given
  std::set<std::string> explicitNames;
  Folders folders;
  // Shared by given files and made listings; a null file means a listing. It returns true without
  // adding an item when the caller has already supplied that listing.
  auto addItem = [&](const std::string& name, const File* file, std::vector<uint8_t> data) {
    std::string normalised;
    if (name.empty() || !EFS::normaliseName(name.c_str(), normalised)) {
      error = "bad name \"" + name + "\"";
      return false;
    }
    const auto [known, added] = names.emplace(normalised, name);
    if (!added) {
      // A listing the caller gave explicitly (a fixture) stands in for the one
      // the packer would make; any other clash would lose a file.
      if (!file && explicitNames.count(normalised)) return true;
      error = "\"" + known->second + "\" and \"" + name + "\" are the same name in the archive";
      return false;
    }
    if (file) explicitNames.insert(normalised);
    Item item;
    uint8_t digest[16];
    Md5::digestOf(normalised.data(), uint32_t(normalised.size()), digest);
    // Only bytes 8 to 15 of the digest identify an entry; the name itself is not stored in the
    // table.
    std::memcpy(item.digestHalf, digest + 8, 8);
    item.file = file;
    // Kept for given files too, since the digest clash message below names both items.
    item.listingName = name;
    item.listingData = std::move(data);
    items.push_back(std::move(item));
    return true;
  };
  // Files must go in before the listings, so that explicitNames is complete when a made listing
  // meets a given one.
  for (const File& file : files) {
    if (!addItem(file.name, &file, {})) return false;
    addToFolders(withSlashes(file.name), folders);
  }
  if (options.listings) {
    for (const auto& [folder, children] : folders) {
      std::vector<std::pair<std::string, bool>> records(children.begin(), children.end());
      if (!addItem(EFSDir::listingName(folder), nullptr, listing(records))) return false;
    }
  }
  // Sorted on the plain digest bytes, before enciphering hides them. Equal halves end up side by
  // side, so comparing neighbours finds every clash.
  std::sort(items.begin(), items.end(),
            [](const Item& a, const Item& b) { return std::memcmp(a.digestHalf, b.digestHalf, 8) < 0; });
  for (size_t i = 1; i < items.size(); ++i) {
    if (std::memcmp(items[i - 1].digestHalf, items[i].digestHalf, 8) == 0) {
      error = "two names share a digest: \"" + items[i - 1].listingName + "\" and \"" + items[i].listingName +
              "\"";
      return false;
    }
  }

  // The fixed header parts take 76 bytes, with the extension area between them, and each entry
  // takes 16. With no extension and two items the table runs from 76 to 108.
  const uint64_t tableAt = 76 + uint64_t(options.extensionSize);
  uint64_t at = tableAt + 16 * uint64_t(items.size());
  // Zero filling covers the extension area and the header bytes not set below. It also drops
  // whatever the caller's vector held.
  archive.assign(size_t(at), 0);
  std::memcpy(archive.data(), "KivPackedArchive", 16);
  putLittle(archive.data() + 16, options.extensionSize);
  uint8_t* info = archive.data() + 44 + options.extensionSize;
  std::memcpy(info + 4, options.salt, 16);
  putLittle(info + 20, options.unit);
  putLittle(info + 24, uint32_t(items.size()));

  // The cipher key depends on both pass phrase and salt; the salt stands unenciphered in the
  // header so that a reader can derive the same key.
  uint8_t archiveKey[32], key[16];
  EFS::deriveArchiveKey(options.passphrase.c_str(), archiveKey);
  EFS::deriveCipherKey(options.salt, archiveKey, key);
  EncryptBf bf;
  bf.setKey(key, 16);

  for (size_t i = 0; i < items.size(); ++i) {
    Item& item = items[i];
    const std::vector<uint8_t>& data = item.file ? item.file->data : item.listingData;
    // Rounds up to the next multiple of the unit: 108 with unit 16 becomes 112, stored as 7 units.
    at = (at + options.unit - 1) / options.unit * options.unit;
    const uint64_t units = at / options.unit;
    const uint64_t size = uint64_t(data.size()) + (item.file ? item.file->extraSize : 0);
    // Both fields are 32 bits wide. A failure here leaves the archive partly filled, so callers
    // must not use it when pack returns false.
    if (units > 0xFFFFFFFFu || size > 0xFFFFFFFFu) {
      error = "the archive is too large for its offset unit";
      bf.wipe();
      return false;
    }
    archive.resize(size_t(at));
    archive.insert(archive.end(), data.begin(), data.end());
    // Advances by the real data only; extraSize changes the size field but reserves no room.
    at += data.size();
    // Taken afresh for each item, after the insert, because growing the vector can move its
    // storage.
    uint8_t* entry = archive.data() + tableAt + 16 * i;
    std::memcpy(entry, item.digestHalf, 8);
    putLittle(entry + 8, item.file && item.file->zeroOffset ? 0 : uint32_t(units));
    putLittle(entry + 12, uint32_t(size));
    // Must come after all three fields are written, as it covers the whole entry, two 8-byte
    // cipher blocks.
    bf.encrypt(entry, 16);
  }
  bf.wipe();
  return true;
}

namespace {

// Walks the tree depth first, building names relative to root. Only files are recorded, so a
// folder without any packed file leaves no trace in the archive.
bool collect(const std::string& root, const std::string& relative, std::vector<File>& files,
             std::string& error) {
  const std::string path = relative.empty() ? root : root + "/" + relative;
  std::vector<Platform::FolderEntry> entries;
  if (!Platform::listFolder(path.c_str(), entries)) {
    error = "cannot read the folder " + path;
    return false;
  }
  for (const auto& entry : entries) {
    // Besides hidden files this keeps "." and ".." out of the recursion.
    if (entry.name[0] == '.') continue;
    const std::string name = relative.empty() ? entry.name : relative + "/" + entry.name;
    if (entry.isFolder) {
      if (!collect(root, name, files, error)) return false;
      continue;
    }
    std::ifstream in(root + "/" + name, std::ios::binary);
    if (!in) {
      error = "cannot read " + root + "/" + name;
      return false;
    }
    File file;
    file.name = name;
    file.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    files.push_back(std::move(file));
  }
  return true;
}

}  // namespace

bool packFolder(const std::string& folder, const std::string& out, const Options& options,
                std::string& error) {
  std::vector<File> files;
  if (!collect(folder, "", files, error)) return false;
  std::vector<uint8_t> archive;
  if (!pack(files, options, archive, error)) return false;
  // Opened only after packing has succeeded, so a packing error leaves an existing output file
  // untouched.
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
  // Catches a failed open too, since writing to an unopened stream sets its fail state.
  if (!file) {
    error = "cannot write " + out;
    return false;
  }
  return true;
}

}  // namespace EfsPacker
