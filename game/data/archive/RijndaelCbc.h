#pragma once
// The archives' block cipher: Rijndael with a 256-bit key and a 256-bit block (not AES, whose block is
// 128 bits), decrypting in CBC mode with the chaining done here over the cipher's single-block operation.

#include <cstddef>

/// Decrypts 32-byte blocks in CBC order; one object serves one chained run (header or data).
class RijndaelCbc {
public:
    static constexpr std::size_t kBlockBytes = 32;  ///< block and key length

    RijndaelCbc() = default;
    ~RijndaelCbc();
    RijndaelCbc(const RijndaelCbc&) = delete;
    RijndaelCbc& operator=(const RijndaelCbc&) = delete;

    /// Keys the cipher with 32 key bytes; false when the cipher cannot be set up.
    bool setKey(const unsigned char* key);
    /// Sets the chaining value the next block is combined with.
    void setChain(const unsigned char* chain);
    /// Decrypts one block in place and makes its cipher text the next chaining value.
    void decryptBlock(unsigned char* block);

private:
    void* module_ = nullptr;  // libmcrypt module handle, single-block (ECB) use
    bool keyed_ = false;
    unsigned char chain_[kBlockBytes] = {};
};
