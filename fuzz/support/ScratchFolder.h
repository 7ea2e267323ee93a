// A scratch folder for the fuzz targets that must read a real file: in
// memory (/dev/shm) where the system has it, removed with its files at exit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The folder's path, with a trailing "/"; made on first call.
const std::string& scratchFolder();
// Writes bytes as the file `name` in the scratch folder; its path.
std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size);
