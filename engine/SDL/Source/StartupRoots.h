// The three roots the resource manager is given at start-up: where the game
// data is, where the settings and profiles are saved, and where the texture
// cache lives. Main thread.
#pragma once
#include <string>

struct StartupRoots {
  // Ends in "/" unless empty. hasData is false when no first argument was
  // given and the working folder cannot be had: then no data root is set.
  std::string data;
  bool hasData = false;
  // Fall back to the data root when there is no per-user folder.
  std::string save;
  std::string cache;
};

// Works out the roots from the arguments and the per-user folders, creating
// the save and cache folders with their missing parents (failures are ignored: the roots
// are set anyway). Logs "Setting the data path to \"%s\"" when the data root
// comes from the first argument, and a root that is no writable folder:
// "The save folder \"%s\" cannot be written: progress will not be kept",
// "The cache folder \"%s\" cannot be written: the texture cache will not be
// kept".
//   data:  argv[1] with trailing "/", "\" and '"' dropped, plus "/"; without
//          an argument the working folder + "/Data/".
//   save:  application-data folder + "/Tollbridge Games/" + save name + "/"
//          (save name: ShellRules::programSaveName of argv[0]).
//   cache: temporary folder + "TLB/Cache/".
StartupRoots computeStartupRoots(int argc, const char* const* argv);
