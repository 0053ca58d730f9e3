#pragma once

// Two 16-byte digest cores with one interface. The standard core is MD5
// (RFC 1321). The wide core runs MD5's steps on 64-bit words that are never
// reduced to 32 bits; its digests name legacy save files, so its exact output
// is part of the file format. Final writes the digest and zero-fills the
// context.

#include <cstdint>

struct MD5Context {
    // OpenSSL's MD5 state: four 32-bit words, the bit count and the buffer.
    uint32_t state[4];
    uint32_t count[2];
    uint32_t buffer[16];
    unsigned int pending;
};

struct MD5WideContext {
    uint64_t state[4];
    uint64_t count[2];
    unsigned char buffer[64];
};

void md5Init(MD5Context* context);
void md5Update(MD5Context* context, const unsigned char* data, uint32_t length);
void md5Final(unsigned char digest[16], MD5Context* context);

void md5WideInit(MD5WideContext* context);
void md5WideUpdate(MD5WideContext* context, const unsigned char* data, uint32_t length);
void md5WideFinal(unsigned char digest[16], MD5WideContext* context);
