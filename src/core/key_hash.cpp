// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/key_hash.h"

#include <cstdint>
#include <cstring>

namespace veridane {

namespace {

// The primes and rounds of XXH64: each 8-byte lane passes through a multiply, rotate, multiply.
constexpr std::uint64_t P1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t P2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t P3 = 0x165667B19E3779F9ULL;

constexpr std::uint64_t rotl(std::uint64_t value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}

constexpr std::uint64_t round(std::uint64_t acc, std::uint64_t lane)
{
    return rotl(acc + lane * P2, 31) * P1;
}

} // namespace

size_t hash_key(QStringView key, size_t seed) noexcept
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(key.data());
    std::size_t length = std::size_t(key.size()) * sizeof(char16_t);
    std::uint64_t acc = std::uint64_t(seed) + P3 + length;
    while (length >= 8) {
        std::uint64_t lane;
        std::memcpy(&lane, bytes, 8);
        acc = round(acc, lane);
        bytes += 8;
        length -= 8;
    }
    if (length > 0) {
        std::uint64_t lane = 0;
        std::memcpy(&lane, bytes, length);
        acc = round(acc, lane ^ P1);
    }
    // Final avalanche, so that the low bits QHash uses depend on every input bit.
    acc ^= acc >> 33;
    acc *= P2;
    acc ^= acc >> 29;
    acc *= P3;
    acc ^= acc >> 32;
    return size_t(acc);
}

} // namespace veridane
