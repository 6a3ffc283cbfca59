#include "Platform/Updates/ArchiveSignature.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <openssl/evp.h>

#include "Platform/FileDescriptor.hpp"
#include "Platform/Updates/UpdateError.hpp"

namespace quorvel {
namespace {

template <std::size_t Size> std::optional<std::array<std::uint8_t, Size>> fixedBytes(std::string_view base64)
{
    const auto bytes = base64Decode(base64);
    if (!bytes || bytes->size() != Size)
        return std::nullopt;
    std::array<std::uint8_t, Size> result {};
    std::memcpy(result.data(), bytes->data(), Size);
    return result;
}

[[noreturn]] void failToRead(const std::filesystem::path& file, std::string_view what)
{
    throw UpdateError(UpdateError::Code::fileSystem,
        "The update archive " + file.string() + " cannot be " + std::string(what) + ": " + std::strerror(errno));
}

// A read-only mapping of a whole file.
class MappedFile {
public:
    explicit MappedFile(const std::filesystem::path& file)
    {
        const FileDescriptor descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (!descriptor)
            failToRead(file, "opened");
        struct stat status {};
        if (::fstat(descriptor.get(), &status) != 0)
            failToRead(file, "read");
        if (!S_ISREG(status.st_mode) || status.st_size <= 0)
            throw UpdateError(UpdateError::Code::fileSystem, "The update archive " + file.string() + " is empty");
        size_ = static_cast<std::size_t>(status.st_size);
        void* address = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, descriptor.get(), 0);
        if (address == MAP_FAILED)
            failToRead(file, "mapped");
        address_ = address;
        // Each page is read once, in order: the kernel may read ahead and drop pages behind.
        ::madvise(address_, size_, MADV_SEQUENTIAL);
    }
    ~MappedFile() { ::munmap(address_, size_); }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    ByteView bytes() const { return { static_cast<const std::uint8_t*>(address_), size_ }; }

private:
    void* address_ = nullptr;
    std::size_t size_ = 0;
};

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct DigestFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

std::optional<ArchiveSignature::PublicKey> ArchiveSignature::publicKey(std::string_view base64)
{
    return fixedBytes<32>(base64);
}

std::optional<ArchiveSignature::Signature> ArchiveSignature::signature(std::string_view base64)
{
    return fixedBytes<64>(base64);
}

bool ArchiveSignature::verifies(const std::filesystem::path& file, const Signature& signature, const PublicKey& key)
{
    const std::unique_ptr<EVP_PKEY, KeyFree> publicKey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
    const std::unique_ptr<EVP_MD_CTX, DigestFree> context(EVP_MD_CTX_new());
    if (!publicKey || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1)
        return false; // a point that is no Ed25519 key verifies nothing
    const MappedFile mapped(file);
    const ByteView bytes = mapped.bytes();
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(), bytes.data(), bytes.size()) == 1;
}

} // namespace quorvel
