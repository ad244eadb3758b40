/*
 * Runs libmcrypt's rijndael-256 as a single-block cipher and adds the CBC chaining by hand. setKey
 * opens the module on first use and later re-keys the same one; setChain loads the starting chain
 * value. Each decryptBlock call moves the chain on, so blocks must arrive in stream order.
 */
#include "game/data/archive/RijndaelCbc.h"

#include <mcrypt.h>

#include <cstring>

RijndaelCbc::~RijndaelCbc() {
    if (!module_) return;
    auto* td = static_cast<MCRYPT>(module_);
    if (keyed_) mcrypt_generic_deinit(td);
    mcrypt_module_close(td);
}

bool RijndaelCbc::setKey(const unsigned char* key) {
    if (!module_) {
        MCRYPT td = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("ecb"), nullptr);
        if (td == MCRYPT_FAILED) return false;
        module_ = td;
    } else if (keyed_) {
        mcrypt_generic_deinit(static_cast<MCRYPT>(module_));
    }
    keyed_ = mcrypt_generic_init(static_cast<MCRYPT>(module_), const_cast<unsigned char*>(key),
                                 static_cast<int>(kBlockBytes), nullptr) >= 0;
    return keyed_;
}

void RijndaelCbc::setChain(const unsigned char* chain) { std::memcpy(chain_, chain, kBlockBytes); }

void RijndaelCbc::decryptBlock(unsigned char* block) {
    if (!keyed_) return;
    unsigned char cipherText[kBlockBytes];
    // Decryption overwrites the block in place, so its cipher text is copied first for the next
    // block's chain.
    std::memcpy(cipherText, block, kBlockBytes);
    mdecrypt_generic(static_cast<MCRYPT>(module_), block, kBlockBytes);
    for (std::size_t i = 0; i < kBlockBytes; ++i) block[i] ^= chain_[i];
    std::memcpy(chain_, cipherText, kBlockBytes);
}
