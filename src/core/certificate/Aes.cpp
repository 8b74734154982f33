/*
 * Encrypts and decrypts single 16-byte blocks with AES-256. The substitution tables are computed
 * at compile time from field arithmetic. The constructor expands the key into 15 round keys, which
 * both block functions only read: encryption from first to last, decryption from last to first
 * with the inverse steps. Each block is worked on in a local State and written out at the end.
 */
#include "core/certificate/Aes.h"

#include <cstring>
#include <strings.h>

namespace stovix {
namespace {

// Multiplies by x in the field: a shift, then a reduction by 0x1b if the top bit fell out. 0x57
// gives 0xae, and 0xae gives 0x47.
constexpr std::uint8_t Xtime(std::uint8_t x)
{
    return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0x00));
}

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr std::uint8_t Mul(std::uint8_t a, std::uint8_t b)
{
    std::uint8_t product = 0;
    // Each set bit of b adds a times that power of x, so b = 3 gives a ^ Xtime(a).
    while (b != 0) {
        if (b & 1)
            product ^= a;
        a = Xtime(a);
        b >>= 1;
    }
    return product;
}

constexpr std::uint8_t RotateLeft(std::uint8_t x, int n)
{
    return static_cast<std::uint8_t>((x << n) | (x >> (8 - n)));
}

struct SubstitutionTables {
    std::array<std::uint8_t, 256> forward{};
    std::array<std::uint8_t, 256> inverse{};
};

// The S-box is the multiplicative inverse followed by the affine map; built at compile time by
// walking the field with the generator 3 (p) and its inverse (q = 1/p).
constexpr SubstitutionTables MakeTables()
{
    SubstitutionTables tables;
    auto put = [&tables](std::uint8_t x, std::uint8_t inv) {
        const auto s = static_cast<std::uint8_t>(inv ^ RotateLeft(inv, 1) ^ RotateLeft(inv, 2) ^ RotateLeft(inv, 3) ^
                                                 RotateLeft(inv, 4) ^ 0x63);
        tables.forward[x] = s;
        tables.inverse[s] = x;
    };
    // p and q stay inverses of each other, since one is multiplied by 3 as the other is divided by
    // it. The powers of 3 run through all 255 nonzero values, so the loop fills each entry but 0
    // once and ends when p is back at 1.
    std::uint8_t p = 1, q = 1;
    do {
        p = static_cast<std::uint8_t>(p ^ Xtime(p));  // p * 3
        q = static_cast<std::uint8_t>(q ^ (q << 1));  // q / 3
        q = static_cast<std::uint8_t>(q ^ (q << 2));
        q = static_cast<std::uint8_t>(q ^ (q << 4));
        // The shifts divide by 3 without the reduction. A set top bit means the reduction took
        // part, and 0x09, which is 0x1b / 3, adds its share.
        if (q & 0x80)
            q ^= 0x09;
        put(p, q);
    } while (p != 1);
    // Zero has no inverse and the walk never reaches it; AES treats its inverse as 0, which gives
    // 0x63.
    put(0, 0);
    return tables;
}

constexpr SubstitutionTables kTables = MakeTables();
static_assert(kTables.forward[0x00] == 0x63 && kTables.forward[0x53] == 0xed);

using State = std::array<std::uint8_t, 16>;  // byte r of column c at r + 4c

void AddRoundKey(State& s, const std::uint8_t* key)
{
    for (std::size_t i = 0; i < 16; ++i)
        s[i] ^= key[i];
}

void SubBytes(State& s)
{
    for (auto& b : s)
        b = kTables.forward[b];
}

void InvSubBytes(State& s)
{
    for (auto& b : s)
        b = kTables.inverse[b];
}

// Row r moves left by r columns, so s[1] takes t[5]. The copy is needed because the loop
// overwrites bytes that it reads later.
void ShiftRows(State& s)
{
    const State t = s;
    for (int r = 1; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            s[r + 4 * c] = t[r + 4 * ((c + r) % 4)];
}

// The same index pairs as in ShiftRows with source and target swapped, which undoes it.
void InvShiftRows(State& s)
{
    const State t = s;
    for (int r = 1; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            s[r + 4 * ((c + r) % 4)] = t[r + 4 * c];
}

// Multiplies each column by the fixed AES matrix of 2, 3, 1 and 1. The column db 13 53 45 becomes
// 8e 4d a1 bc.
void MixColumns(State& s)
{
    for (int c = 0; c < 4; ++c) {
        std::uint8_t* col = &s[4 * c];
        const std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = static_cast<std::uint8_t>(Xtime(a0) ^ Mul(a1, 3) ^ a2 ^ a3);
        col[1] = static_cast<std::uint8_t>(a0 ^ Xtime(a1) ^ Mul(a2, 3) ^ a3);
        col[2] = static_cast<std::uint8_t>(a0 ^ a1 ^ Xtime(a2) ^ Mul(a3, 3));
        col[3] = static_cast<std::uint8_t>(Mul(a0, 3) ^ a1 ^ a2 ^ Xtime(a3));
    }
}

// Multiplies by the inverse matrix, which turns 8e 4d a1 bc back into db 13 53 45.
void InvMixColumns(State& s)
{
    for (int c = 0; c < 4; ++c) {
        std::uint8_t* col = &s[4 * c];
        const std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = static_cast<std::uint8_t>(Mul(a0, 14) ^ Mul(a1, 11) ^ Mul(a2, 13) ^ Mul(a3, 9));
        col[1] = static_cast<std::uint8_t>(Mul(a0, 9) ^ Mul(a1, 14) ^ Mul(a2, 11) ^ Mul(a3, 13));
        col[2] = static_cast<std::uint8_t>(Mul(a0, 13) ^ Mul(a1, 9) ^ Mul(a2, 14) ^ Mul(a3, 11));
        col[3] = static_cast<std::uint8_t>(Mul(a0, 11) ^ Mul(a1, 13) ^ Mul(a2, 9) ^ Mul(a3, 14));
    }
}

}  // namespace

Aes::Aes(const AesKey& key)
{
    constexpr std::size_t kKeyWords = 8;
    constexpr std::size_t kWords = (kRounds + 1) * 4;
    std::memcpy(m_roundKeys.data(), key.data(), key.size());
    std::uint8_t rcon = 1;
    // Each new word is the word eight places back xored with the previous one, which is first
    // transformed at every eighth word and only substituted halfway between.
    for (std::size_t i = kKeyWords; i < kWords; ++i) {
        std::uint8_t t[4];
        std::memcpy(t, &m_roundKeys[4 * (i - 1)], 4);
        if (i % kKeyWords == 0) {
            // t[0] is overwritten before t[3] needs its old value.
            const std::uint8_t first = t[0];  // RotWord, SubWord, Rcon
            t[0] = static_cast<std::uint8_t>(kTables.forward[t[1]] ^ rcon);
            t[1] = kTables.forward[t[2]];
            t[2] = kTables.forward[t[3]];
            t[3] = kTables.forward[first];
            rcon = Xtime(rcon);
        } else if (i % kKeyWords == 4) {
            for (auto& b : t)
                b = kTables.forward[b];
        }
        for (std::size_t j = 0; j < 4; ++j)
            m_roundKeys[4 * i + j] = static_cast<std::uint8_t>(m_roundKeys[4 * (i - kKeyWords) + j] ^ t[j]);
    }
}

Aes::~Aes()
{
    // Unlike a plain memset on an object about to end, this call is not optimised away, so the
    // round keys do not linger in memory.
    explicit_bzero(m_roundKeys.data(), m_roundKeys.size());
}

void Aes::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const
{
    State s;
    std::memcpy(s.data(), in, 16);
    AddRoundKey(s, &m_roundKeys[0]);
    for (int round = 1; round < kRounds; ++round) {
        SubBytes(s);
        ShiftRows(s);
        MixColumns(s);
        AddRoundKey(s, &m_roundKeys[16 * static_cast<std::size_t>(round)]);
    }
    // The last round has no MixColumns, as AES defines it.
    SubBytes(s);
    ShiftRows(s);
    AddRoundKey(s, &m_roundKeys[16 * kRounds]);
    std::memcpy(out, s.data(), 16);
}

void Aes::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const
{
    State s;
    std::memcpy(s.data(), in, 16);
    AddRoundKey(s, &m_roundKeys[16 * kRounds]);
    for (int round = kRounds - 1; round > 0; --round) {
        InvShiftRows(s);
        InvSubBytes(s);
        // The key is added before InvMixColumns because the round keys are kept in encryption
        // order; swapping the two steps would need transformed keys.
        AddRoundKey(s, &m_roundKeys[16 * static_cast<std::size_t>(round)]);
        InvMixColumns(s);
    }
    InvShiftRows(s);
    InvSubBytes(s);
    AddRoundKey(s, &m_roundKeys[0]);
    std::memcpy(out, s.data(), 16);
}

}  // namespace stovix
