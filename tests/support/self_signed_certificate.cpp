#include "support/self_signed_certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace {

// The free function is part of the type, so the pointer stores no deleter and a null one frees
// nothing.
template <typename T, void (*Free)(T*)>
using OpenSslPtr = std::unique_ptr<T, std::integral_constant<decltype(Free), Free>>;

QByteArray pemOf(const std::function<int(BIO*)>& write) {
    OpenSslPtr<BIO, BIO_free_all> bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1) {
        throw std::runtime_error("cannot write a PEM block");
    }
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    // Copies the bytes, since `data` points into the BIO's own buffer, which is freed on return.
    return QByteArray(data, static_cast<qsizetype>(length));
}

}  // namespace

SelfSignedCertificate SelfSignedCertificate::create() {
    OpenSslPtr<EVP_PKEY, EVP_PKEY_free> key(EVP_RSA_gen(2048));
    OpenSslPtr<X509, X509_free> x509(X509_new());
    if (!key || !x509) {
        throw std::runtime_error("cannot make a test certificate");
    }
    // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(x509.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x509.get()), 1);
    // Valid from an hour ago, so a small clock difference does not make it "not yet valid".
    X509_gmtime_adj(X509_getm_notBefore(x509.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x509.get()), 24 * 3600);
    X509_set_pubkey(x509.get(), key.get());
    // The name belongs to the certificate: the entry is added in place and nothing is freed here.
    X509_NAME* name = X509_get_subject_name(x509.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equal to subject is what makes it self-signed.
    X509_set_issuer_name(x509.get(), name);
    // Clients check an IP address against this extension, not against the common name.
    OpenSslPtr<X509_EXTENSION, X509_EXTENSION_free> altName(X509V3_EXT_conf_nid(
        nullptr, nullptr, NID_subject_alt_name, const_cast<char*>("IP:127.0.0.1")));
    // Signing comes last because the signature covers every field set before it.
    if (!altName || X509_add_ext(x509.get(), altName.get(), -1) != 1 ||
        X509_sign(x509.get(), key.get(), EVP_sha256()) == 0) {
        throw std::runtime_error("cannot sign a test certificate");
    }
    SelfSignedCertificate made;
    made.certificate = QSslCertificate(
        pemOf([&](BIO* bio) { return PEM_write_bio_X509(bio, x509.get()); }), QSsl::Pem);
    made.privateKey = QSslKey(pemOf([&](BIO* bio) {
                                  // No cipher and no passphrase: the key is written unencrypted,
                                  // so QSslKey reads it without one.
                                  return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr,
                                                                  0, nullptr, nullptr);
                              }),
                              QSsl::Rsa, QSsl::Pem);
    return made;
}
