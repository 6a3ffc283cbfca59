#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quorvel::test {

// A certificate and its private key in PEM, for a test server.
struct TlsIdentity {
    std::string certificate;
    std::string privateKey;
};

// A certificate authority made for one test (P-256 keys, valid from an hour ago for a day), and
// server identities it signs. Clients trust it through the PEM file it writes.
//
//     TestCertificateAuthority authority(folder / "ca.pem");
//     LoopbackHttpServer server(authority.issue({ "example.com", "*.example.com" }));
//     CurlHttpClient client({ .certificateAuthorities = authority.file() });
class TestCertificateAuthority {
public:
    // Writes the authority's certificate to `file`.
    explicit TestCertificateAuthority(std::filesystem::path file);
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    const std::filesystem::path& file() const { return file_; }
    // A server certificate for these DNS names (wildcards allowed) and IPv4 addresses ("127.0.0.1"),
    // signed by the authority.
    TlsIdentity issue(const std::vector<std::string>& names) const;

private:
    struct Keys;
    std::filesystem::path file_;
    std::unique_ptr<Keys> keys_;
};

} // namespace quorvel::test
