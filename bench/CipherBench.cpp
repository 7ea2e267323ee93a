// MD5 and Blowfish deciphering of 1 MiB beside OpenSSL (EVP; Blowfish from
// the legacy provider). Figures: MB/s (bytes_per_second).
//
// Built twice: bench_CipherBench (the engine's MD5 and Blowfish) and
// bench_CipherBench_ref (KIV_BENCH_REFERENCE: OpenSSL alone, linking nothing
// of the engine). Both programs take their expected results from OpenSSL
// outside the timing: every digest is compared with OpenSSL's, and every
// iteration deciphers a fresh copy of OpenSSL's Blowfish-ECB encipherment of
// the input and must give the input back.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#ifndef KIV_BENCH_REFERENCE
#include "EncryptBf.h"
#include "Md5.h"
#endif

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kSize = 1 << 20;

const Bytes& input() {
  static const Bytes data = [] {
    Bytes d(kSize);
    std::mt19937 random(5);
    for (auto& b : d) b = uint8_t(random());
    return d;
  }();
  return data;
}

const uint8_t kKey[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 1, 2, 3, 4, 5, 6, 7, 8};

bool legacyProvider() {
  static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
  static OSSL_PROVIDER* base = OSSL_PROVIDER_load(nullptr, "default");
  (void)base;
  return legacy != nullptr;
}

// A Blowfish-ECB context of OpenSSL with the benchmark's key, no padding.
EVP_CIPHER_CTX* openSslBlowfish(bool encrypt) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_CipherInit_ex(ctx, EVP_bf_ecb(), nullptr, nullptr, nullptr, encrypt);
  EVP_CIPHER_CTX_set_key_length(ctx, 16);
  EVP_CipherInit_ex(ctx, nullptr, nullptr, kKey, nullptr, encrypt);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  return ctx;
}

// The input enciphered by OpenSSL; empty without the legacy provider.
const Bytes& cipherText() {
  static const Bytes data = [] {
    if (!legacyProvider()) return Bytes();
    Bytes out(kSize + 8);
    EVP_CIPHER_CTX* ctx = openSslBlowfish(true);
    int length = 0;
    EVP_CipherUpdate(ctx, out.data(), &length, input().data(), int(kSize));
    EVP_CIPHER_CTX_free(ctx);
    out.resize(size_t(length));
    return out;
  }();
  return data;
}

const Bytes& expectedDigest() {
  static const Bytes digest = [] {
    Bytes d(16);
    unsigned length = 0;
    EVP_Digest(input().data(), kSize, d.data(), &length, EVP_md5(), nullptr);
    return d;
  }();
  return digest;
}

// Times `digest` (which writes 16 bytes) and compares every digest.
template <class Digest>
void digests(benchmark::State& state, Digest digest) {
  uint8_t out[16];
  bool right = true;
  for (auto _ : state) {
    digest(out);
    benchmark::DoNotOptimize(out);
    right = right && std::memcmp(out, expectedDigest().data(), 16) == 0;
  }
  if (!right) state.SkipWithError("digest differs from OpenSSL's");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}

// Times `decipher` over a fresh copy of the cipher text each iteration and
// compares every plaintext with the input, both outside the timing.
template <class Decipher>
void deciphers(benchmark::State& state, Decipher decipher) {
  if (cipherText().size() != kSize)
    return state.SkipWithError("the OpenSSL legacy provider is not available");
  Bytes data(kSize), out(kSize + 8);
  bool right = true;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(data.data(), cipherText().data(), kSize);
    state.ResumeTiming();
    const uint8_t* plain = decipher(data, out);
    benchmark::ClobberMemory();
    state.PauseTiming();
    right = right && plain && std::memcmp(plain, input().data(), kSize) == 0;
    state.ResumeTiming();
  }
  if (!right) state.SkipWithError("plaintext differs from the input");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}

#ifdef KIV_BENCH_REFERENCE

void BM_OpenSslMd5(benchmark::State& state) {
  digests(state, [](uint8_t* out) {
    unsigned length = 0;
    EVP_Digest(input().data(), kSize, out, &length, EVP_md5(), nullptr);
  });
}

void BM_OpenSslBlowfishDecrypt(benchmark::State& state) {
  if (!legacyProvider()) return state.SkipWithError("the OpenSSL legacy provider is not available");
  EVP_CIPHER_CTX* ctx = openSslBlowfish(false);
  deciphers(state, [ctx](Bytes& data, Bytes& out) -> const uint8_t* {
    int length = 0;
    EVP_CipherUpdate(ctx, out.data(), &length, data.data(), int(kSize));
    return length == int(kSize) ? out.data() : nullptr;
  });
  EVP_CIPHER_CTX_free(ctx);
}

}  // namespace

BENCHMARK(BM_OpenSslMd5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenSslBlowfishDecrypt)->Unit(benchmark::kMicrosecond);

#else

void BM_KivMd5(benchmark::State& state) {
  digests(state, [](uint8_t* out) { Md5::digestOf(input().data(), uint32_t(kSize), out); });
}

void BM_KivBlowfishDecrypt(benchmark::State& state) {
  EncryptBf bf;
  bf.setKey(kKey, 16);
  deciphers(state, [&bf](Bytes& data, Bytes&) -> const uint8_t* {
    bf.decrypt(data.data(), uint32_t(data.size()));
    return data.data();
  });
  bf.wipe();
}

}  // namespace

BENCHMARK(BM_KivMd5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KivBlowfishDecrypt)->Unit(benchmark::kMicrosecond);

#endif
