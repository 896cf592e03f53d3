// The window of 10,240 bytes that slides over the file in steps of 5,120: reading blocks,
// taking the byte after or before a position, and going to the start of the file.
#pragma once

#include <cstdint>
#include <span>

namespace kd {

// Reads count bytes at a file offset into the window at place. A failed read counts as
// 0 bytes; a short read sets dataEnd just after what came, a full one clears it.
void readBlock(uint64_t offset, int place, int count);

// The byte at p, stepping p on; at the end of the window the window moves forward a step.
// False at the end of the file (atEnd is set and p stays).
bool nextByte(int& p, uint8_t& byte);
// The byte before p, stepping p back; at the start of the window the window moves back a
// step. False at the start of the file (p stays).
bool previousByte(int& p, uint8_t& byte);

// The bytes of the window from p to the end of its data, and those before p, for the
// loops that step over many bytes at once; nextByte and previousByte move the window.
std::span<const uint8_t> bytesAhead(int p);
std::span<const uint8_t> bytesBehind(int p);

// Goes to the start of the file: the window at offset 0 (read unless already there), the
// top line its first byte.
void goHome();

// The file offset of the top line.
uint64_t topLineOffset();
// Reads the window at the step that holds a file offset and makes it the top line.
void showFromOffset(uint64_t offset);
// Reads the top line back into the window when a forward move has dropped it.
void keepTopLineInWindow();

}  // namespace kd
