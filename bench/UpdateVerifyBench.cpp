// Checking the publisher's signature over a 200 MiB update archive: the time it takes, and how
// much the process's resident memory grows meanwhile, split into anonymous memory (the heap, what
// the check itself allocates) and file pages (the mapped archive, which the kernel may drop).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <openssl/evp.h>

#include "Foundation/Hashing.hpp"
#include "Platform/Updates/ArchiveSignature.hpp"
#include "bench/ScratchFolder.hpp"

namespace quorvel {
namespace {

constexpr std::size_t archiveSize = std::size_t(200) << 20;

// A field of /proc/self/status in bytes ("RssAnon", "RssFile").
double statusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field + ":"))
            return std::stod(line.substr(field.size() + 1)) * 1024;
    }
    return 0;
}

struct Signed {
    ArchiveSignature::PublicKey key {};
    ArchiveSignature::Signature signature {};
};

// Writes `size` random bytes to `file` and signs them with a new key.
Signed writeSignedArchive(const std::filesystem::path& file, std::size_t size)
{
    const Bytes bytes = randomBytes(size);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pair(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    Signed result;
    std::size_t keyLength = result.key.size();
    std::size_t signatureLength = result.signature.size();
    if (!pair || !context || EVP_PKEY_get_raw_public_key(pair.get(), result.key.data(), &keyLength) != 1
        || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, pair.get()) != 1
        || EVP_DigestSign(context.get(), result.signature.data(), &signatureLength, bytes.data(), bytes.size()) != 1)
        std::abort();
    return result;
}

void BM_VerifyArchiveSignature(benchmark::State& state)
{
    const bench::ScratchFolder folder;
    const auto file = folder.path() / "archive";
    const Signed archive = writeSignedArchive(file, archiveSize);

    double anonymousGrowth = 0;
    double fileGrowth = 0;
    for (auto _ : state) {
        const double anonymousBefore = statusBytes("RssAnon");
        const double fileBefore = statusBytes("RssFile");
        std::atomic<bool> done = false;
        double anonymousPeak = anonymousBefore;
        double filePeak = fileBefore;
        std::thread sampler([&] {
            while (!done) {
                anonymousPeak = std::max(anonymousPeak, statusBytes("RssAnon"));
                filePeak = std::max(filePeak, statusBytes("RssFile"));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        const bool verified = ArchiveSignature::verifies(file, archive.signature, archive.key);
        done = true;
        sampler.join();
        if (!verified)
            state.SkipWithError("the signature did not verify");
        anonymousGrowth = std::max(anonymousGrowth, anonymousPeak - anonymousBefore);
        fileGrowth = std::max(fileGrowth, filePeak - fileBefore);
    }
    state.counters["anonymousGrowth_MiB"] = anonymousGrowth / (1 << 20);
    state.counters["mappedFileGrowth_MiB"] = fileGrowth / (1 << 20);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * archiveSize));
}
BENCHMARK(BM_VerifyArchiveSignature)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace quorvel
