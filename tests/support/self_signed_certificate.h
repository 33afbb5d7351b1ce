#pragma once

#include <QSslCertificate>
#include <QSslKey>

// A certificate for 127.0.0.1 signed by its own new RSA key, made at run time:
// what a server looks like to a client that must not trust it.
struct SelfSignedCertificate {
    QSslCertificate certificate;
    QSslKey privateKey;

    static SelfSignedCertificate create();
};
