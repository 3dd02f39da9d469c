#pragma once

#include <cstdint>

// Windows virtual-key codes, the key codes of the program's and the definition file's key tables
// (the GUI layer maps them to its own keys). A capital letter or a digit is its own code.
namespace kiv::vk {

constexpr std::uint16_t kBack = 0x08;
constexpr std::uint16_t kTab = 0x09;
constexpr std::uint16_t kReturn = 0x0D;
constexpr std::uint16_t kEscape = 0x1B;
constexpr std::uint16_t kSpace = 0x20;
constexpr std::uint16_t kPrior = 0x21;  // Page Up
constexpr std::uint16_t kNext = 0x22;   // Page Down
constexpr std::uint16_t kEnd = 0x23;
constexpr std::uint16_t kHome = 0x24;
constexpr std::uint16_t kLeft = 0x25;
constexpr std::uint16_t kUp = 0x26;
constexpr std::uint16_t kRight = 0x27;
constexpr std::uint16_t kDown = 0x28;
constexpr std::uint16_t kInsert = 0x2D;
constexpr std::uint16_t kDelete = 0x2E;
constexpr std::uint16_t k0 = 0x30;
constexpr std::uint16_t k9 = 0x39;
constexpr std::uint16_t kA = 0x41;
constexpr std::uint16_t kZ = 0x5A;
constexpr std::uint16_t kNumpad0 = 0x60;  // to kNumpad0 + 9
constexpr std::uint16_t kMultiply = 0x6A;  // the number pad's operators
constexpr std::uint16_t kAdd = 0x6B;
constexpr std::uint16_t kSubtract = 0x6D;
constexpr std::uint16_t kDecimal = 0x6E;
constexpr std::uint16_t kDivide = 0x6F;
constexpr std::uint16_t kF1 = 0x70;  // to kF1 + 23 (F24)

}  // namespace kiv::vk
