// MD5 and Blowfish deciphering of 1 MiB beside OpenSSL (EVP; Blowfish from
// the legacy provider). Figures: MB/s (bytes_per_second).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdint>
#include <random>
#include <vector>

#include "EncryptBf.h"
#include "Md5.h"

namespace {

constexpr size_t kSize = 1 << 20;

const std::vector<uint8_t>& input() {
  static const std::vector<uint8_t> data = [] {
    std::vector<uint8_t> d(kSize);
    std::mt19937 random(5);
    for (auto& b : d) b = uint8_t(random());
    return d;
  }();
  return data;
}

const uint8_t kKey[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 1, 2, 3, 4, 5, 6, 7, 8};

void BM_KivMd5(benchmark::State& state) {
  uint8_t digest[16];
  for (auto _ : state) {
    Md5::digestOf(input().data(), uint32_t(kSize), digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}

void BM_OpenSslMd5(benchmark::State& state) {
  uint8_t digest[16];
  unsigned length = 0;
  for (auto _ : state) {
    EVP_Digest(input().data(), kSize, digest, &length, EVP_md5(), nullptr);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}

void BM_KivBlowfishDecrypt(benchmark::State& state) {
  EncryptBf bf;
  bf.setKey(kKey, 16);
  std::vector<uint8_t> data = input();
  for (auto _ : state) {
    bf.decrypt(data.data(), uint32_t(data.size()));
    benchmark::ClobberMemory();
  }
  bf.wipe();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}

void BM_OpenSslBlowfishDecrypt(benchmark::State& state) {
  static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
  static OSSL_PROVIDER* base = OSSL_PROVIDER_load(nullptr, "default");
  (void)base;
  if (!legacy) {
    state.SkipWithError("the OpenSSL legacy provider is not available");
    return;
  }
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_DecryptInit_ex(ctx, EVP_bf_ecb(), nullptr, nullptr, nullptr);
  EVP_CIPHER_CTX_set_key_length(ctx, 16);
  EVP_DecryptInit_ex(ctx, nullptr, nullptr, kKey, nullptr);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  std::vector<uint8_t> data = input(), out(kSize + 8);
  for (auto _ : state) {
    int length = 0;
    EVP_DecryptUpdate(ctx, out.data(), &length, data.data(), int(kSize));
    benchmark::DoNotOptimize(length);
    benchmark::ClobberMemory();
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}

}  // namespace

BENCHMARK(BM_KivMd5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenSslMd5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KivBlowfishDecrypt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenSslBlowfishDecrypt)->Unit(benchmark::kMicrosecond);
