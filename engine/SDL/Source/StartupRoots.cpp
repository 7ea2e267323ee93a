/*
 * Turns the command line and the per-user folders into the data, save and cache roots. The data
 * root is settled first, because the other two start as copies of it and are replaced only when a
 * folder of their own can be had. Folders are created before the writability checks at the end,
 * which log a problem but change no root.
 */
#include "StartupRoots.h"

#include "KivLog.h"
#include "PlatformFile.h"
#include "PlatformFolders.h"
#include "ShellRules.h"

StartupRoots computeStartupRoots(int argc, const char* const* argv) {
  StartupRoots roots;
  if (argc < 2 || !argv || !argv[1]) {
    roots.data = ShellRules::dataRootFromWorkingFolder(Platform::workingFolder());
    roots.hasData = !roots.data.empty();
  } else {
    roots.data = ShellRules::dataRootFromArgument(argv[1]);
    roots.hasData = true;
    KIV_LOG("Setting the data path to \"%s\"", roots.data.c_str());
  }

  roots.save = roots.data;
  const std::string appData = Platform::applicationDataFolder();
  if (!appData.empty()) {
    std::string save = appData + "/Tollbridge Games";
    Platform::createFolderTree(save.c_str());
    // Without a usable program name the saves go straight into the folder above, with no
    // subfolder.
    const std::string name =
        (argc > 0 && argv && argv[0]) ? ShellRules::programSaveName(argv[0]) : std::string();
    if (!name.empty()) {
      save += "/" + name;
      Platform::createFolderTree(save.c_str());
    }
    roots.save = save + "/";
  }

  roots.cache = roots.data;
  const std::string temporary = Platform::temporaryFolder();
  if (!temporary.empty()) {
    // No separator is put before TLB, so the temporary folder must bring its own.
    std::string cache = temporary + "TLB";
    Platform::createFolderTree(cache.c_str());
    cache += "/Cache";
    Platform::createFolderTree(cache.c_str());
    roots.cache = cache + "/";
  }
  // Survived (nothing is written there), but said once.
  if (!roots.save.empty() && !Platform::isWritableFolder(roots.save.c_str()))
    KIV_LOG("The save folder \"%s\" cannot be written: progress will not be kept", roots.save.c_str());
  if (!roots.cache.empty() && !Platform::isWritableFolder(roots.cache.c_str()))
    KIV_LOG("The cache folder \"%s\" cannot be written: the texture cache will not be kept",
            roots.cache.c_str());
  return roots;
}
