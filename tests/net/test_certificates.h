// Certificates made at test time with OpenSSL: a CA, and server certificates it signs for the
// names given, written as PEM files into a folder.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace nettest {

// Builds a throwaway certificate authority in memory and signs server certificates with it, so
// that TLS tests can have peers they trust and peers they don't. The constructor makes the CA key,
// signs its own certificate with it and writes out only the certificate; issue() then uses both as
// the issuer. The two paths meet in makeCert, where a null issuer means self-signed. The files go
// to a folder that must already exist, and the caller cleans it up. Failed writes, extensions or
// signatures throw std::runtime_error.
class TestCa {
public:
    // A self-signed CA named `name`; its certificate goes to DIR/NAME.pem.
    TestCa(const std::string& dir, const std::string& name) : dir_(dir) {
        // The key has to exist first: makeCert embeds it and, with no issuer key given, signs with
        // it too.
        key_.reset(EVP_EC_gen("P-256"));
        cert_.reset(makeCert(name, key_.get(), nullptr, nullptr, ""));
        certFile = dir + "/" + name + ".pem";
        writeCert(cert_.get(), certFile);
    }

    struct Issued {
        std::string certFile, keyFile;
    };
    // A server certificate for `altNames` (as in subjectAltName, e.g. "IP:127.0.0.1,DNS:localhost"),
    // and its key, as DIR/FILE.pem and DIR/FILE.key.
    Issued issue(const std::string& file, const std::string& altNames) const {
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
        std::unique_ptr<X509, decltype(&X509_free)> cert(
            makeCert("ludo test server", key.get(), cert_.get(), key_.get(), altNames), X509_free);
        Issued out{dir_ + "/" + file + ".pem", dir_ + "/" + file + ".key"};
        writeCert(cert.get(), out.certFile);
        // No cipher is passed, so the key is stored unencrypted and loads without a passphrase.
        FILE* f = std::fopen(out.keyFile.c_str(), "w");
        if (!f || PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
            throw std::runtime_error("cannot write " + out.keyFile);
        std::fclose(f);
        return out;
    }

    std::string certFile;

private:
    static X509* makeCert(const std::string& cn, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
                          const std::string& altNames) {
        X509* x = X509_new();
        // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
        X509_set_version(x, 2);
        // Shared by every TestCa in the process, so certificates of one run get different serials.
        static long serial = 1;
        ASN1_INTEGER_set(X509_get_serialNumber(x), serial++);
        // Valid from an hour ago, which tolerates small clock differences, until a day ahead.
        X509_gmtime_adj(X509_getm_notBefore(x), -3600);
        X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
        X509_set_pubkey(x, key);
        X509_NAME* name = X509_get_subject_name(x);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1,
                                   0);
        X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, issuer ? issuer : x, x, nullptr, nullptr, 0);
        auto add = [&](int nid, const std::string& value) {
            X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
            if (!e) throw std::runtime_error("bad certificate extension " + value);
            // X509_add_ext stores a copy, so the extension is still ours to free.
            X509_add_ext(x, e, -1);
            X509_EXTENSION_free(e);
        };
        // Clients match the dialled host against the alternative names; an issuer must be marked
        // as a CA that may sign certificates.
        if (issuer) {
            add(NID_basic_constraints, "critical,CA:FALSE");
            add(NID_subject_alt_name, altNames);
        } else {
            add(NID_basic_constraints, "critical,CA:TRUE");
            add(NID_key_usage, "critical,keyCertSign,cRLSign");
        }
        // Signing comes last because the signature covers everything set above.
        if (X509_sign(x, issuerKey ? issuerKey : key, EVP_sha256()) == 0) throw std::runtime_error("cannot sign");
        return x;
    }
    static void writeCert(X509* x, const std::string& path) {
        FILE* f = std::fopen(path.c_str(), "w");
        if (!f || PEM_write_X509(f, x) != 1) throw std::runtime_error("cannot write " + path);
        std::fclose(f);
    }

    std::string dir_;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_{nullptr, EVP_PKEY_free};
    std::unique_ptr<X509, decltype(&X509_free)> cert_{nullptr, X509_free};
};

}  // namespace nettest
