#include "tests/support/TestCertificateAuthority.hpp"

#include <arpa/inet.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>

#include "tests/support/OpenSslPointers.hpp"

namespace quorvel::test {
namespace {

using Key = KeyPointer;
using Certificate = CertificatePointer;

void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("the test certificate authority could not ") + what);
}

Key newKey()
{
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "make a key");
    return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    check(extension != nullptr, "make an extension");
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    check(added, "add an extension");
}

Certificate newCertificate(const std::string& commonName, EVP_PKEY* key, long serial)
{
    Certificate certificate(X509_new());
    check(certificate != nullptr, "make a certificate");
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 86400);
    check(X509_set_pubkey(certificate.get(), key) == 1, "set a public key");
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
        reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    return certificate;
}

std::string pemOf(const std::function<int(BIO*)>& write)
{
    BioPointer bio(BIO_new(BIO_s_mem()));
    check(bio && write(bio.get()) == 1, "write PEM");
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

} // namespace

struct TestCertificateAuthority::Keys {
    Key key;
    Certificate certificate;
    mutable long nextSerial = 2;
};

TestCertificateAuthority::TestCertificateAuthority(std::filesystem::path file)
    : file_(std::move(file))
    , keys_(std::make_unique<Keys>())
{
    keys_->key = newKey();
    keys_->certificate = newCertificate("Quorvel Test Authority", keys_->key.get(), 1);
    X509* certificate = keys_->certificate.get();
    X509_set_issuer_name(certificate, X509_get_subject_name(certificate));
    addExtension(certificate, certificate, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate, certificate, NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(certificate, certificate, NID_subject_key_identifier, "hash");
    check(X509_sign(certificate, keys_->key.get(), EVP_sha256()) > 0, "sign its own certificate");
    std::ofstream(file_) << pemOf([&](BIO* bio) { return PEM_write_bio_X509(bio, certificate); });
}

TestCertificateAuthority::~TestCertificateAuthority() = default;

TlsIdentity TestCertificateAuthority::issue(const std::vector<std::string>& names) const
{
    check(!names.empty(), "issue a certificate without names");
    Key key = newKey();
    Certificate certificate = newCertificate(names.front(), key.get(), keys_->nextSerial++);
    X509* issuer = keys_->certificate.get();
    X509_set_issuer_name(certificate.get(), X509_get_subject_name(issuer));
    std::string alternativeNames;
    for (const auto& name : names) {
        in_addr address {};
        const bool isAddress = ::inet_pton(AF_INET, name.c_str(), &address) == 1;
        alternativeNames += (alternativeNames.empty() ? "" : ",") + std::string(isAddress ? "IP:" : "DNS:") + name;
    }
    addExtension(certificate.get(), issuer, NID_subject_alt_name, alternativeNames);
    addExtension(certificate.get(), issuer, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(certificate.get(), issuer, NID_ext_key_usage, "serverAuth");
    addExtension(certificate.get(), issuer, NID_authority_key_identifier, "keyid");
    check(X509_sign(certificate.get(), keys_->key.get(), EVP_sha256()) > 0, "sign a certificate");
    return {
        pemOf([&](BIO* bio) { return PEM_write_bio_X509(bio, certificate.get()); }),
        pemOf([&](BIO* bio) {
            return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
        }),
    };
}

} // namespace quorvel::test
