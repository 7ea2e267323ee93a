// Encoder of the engine's LZ payload (see Decomp.h for the stream): greedy
// longest-match parsing over a hash chain, blocks of at most 65,535 input
// bytes. Tooling for textures and fixtures; any thread.
#pragma once
#include <cstdint>
#include <vector>

namespace LzEncoder {

// One block stream (no header) for 1 to 65,535 input bytes.
std::vector<uint8_t> encodeBlock(const uint8_t* data, uint32_t size);

// A whole payload: U, then the blocks. blockSize (1..65535) is the most input
// bytes a block takes; a block whose stream would not fit its 16-bit packed
// size is split further. Empty input gives U = 0 and no block.
std::vector<uint8_t> encodePayload(const uint8_t* data, uint32_t size, uint32_t blockSize = 65535);

}  // namespace LzEncoder
