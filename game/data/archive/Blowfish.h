#pragma once
// Blowfish (16 rounds, standard tables and key schedule), as the old archive format uses it: ECB on 8-byte
// blocks, each block read as two 32-bit words in little-endian byte order, the first word the left half.

#include <cstddef>
#include <cstdint>
#include <string>

/// The Blowfish block cipher keyed once, working in place on whole 8-byte blocks.
class Blowfish {
public:
    /// Starts unkeyed: the standard tables as they are before any key is mixed in.
    Blowfish();

    /// Keys the cipher with the bytes of a NUL-terminated text.
    void SetKey(const char* text);
    /// Keys the cipher with `length` bytes (the schedule cycles through them); an empty key mixes in nothing.
    void SetKey(const unsigned char* key, std::size_t length);

    /// Copies `src` to `dst` (when they differ) and encrypts the whole 8-byte blocks of `dst`; a shorter tail stays.
    void Encrypt(unsigned char* dst, const unsigned char* src, std::size_t length) const;
    /// Copies `src` to `dst` (when they differ) and decrypts the whole 8-byte blocks of `dst`; a shorter tail stays.
    void Decrypt(unsigned char* dst, const unsigned char* src, std::size_t length) const;

    /// Pads `text` with n bytes of value n (1..8) to a multiple of 8 and encrypts it into `out`.
    void Encrypt(std::string* out, const std::string& text) const;
    /// Decrypts `text` (whole blocks) into `out` and removes the padding when the last byte p is 1..8 and
    /// the last p bytes all equal p.
    void Decrypt(std::string* out, const std::string& text) const;

    /// Encrypts one block held as its left and right words.
    void EncryptBlock(std::uint32_t* left, std::uint32_t* right) const;
    /// Decrypts one block held as its left and right words.
    void DecryptBlock(std::uint32_t* left, std::uint32_t* right) const;

private:
    std::uint32_t round(std::uint32_t x) const;

    std::uint32_t p_[18];
    std::uint32_t s_[4][256];
};
