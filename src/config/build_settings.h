// The servers and names one build of the program is made for. They live in a
// settings unit of their own (cmake/VelkoraAppConfig.cmake), the only source
// in which two builds of the program differ; nothing at run time changes them.
#pragma once

namespace BuildSettings {

// HTTPS address of the default application server, without a trailing slash.
const char* defaultServerUrl();
// The identity server's base address (scheme and host), the realm and the
// public client id of this application there.
const char* identityServerUrl();
const char* identityRealm();
const char* identityClientId();
// The central bank's web server that publishes the daily exchange rates.
const char* centralBankUrl();

}  // namespace BuildSettings
