# Build-time settings of the application, as cache variables written into a
# generated header (config/build_settings.h) that src/config/app_config.cpp reads.

set(VELKORA_DEFAULT_SERVER_URL "https://api.velkora.com.tr" CACHE STRING
  "HTTPS address of the default application server (no trailing slash)")
set(VELKORA_IDENTITY_SERVER_URL "https://auth.velkora.com.tr" CACHE STRING
  "Base address of the OpenID Connect identity server: scheme and host, no trailing slash")
set(VELKORA_IDENTITY_REALM "velkora" CACHE STRING
  "Realm of this application at the identity server")
set(VELKORA_CENTRAL_BANK_URL "https://www.tcmb.gov.tr" CACHE STRING
  "Base address of the central bank's web server that publishes the daily exchange rates")
set(VELKORA_IDENTITY_CLIENT_ID "velkora-desktop" CACHE STRING
  "Public client id of this application at the identity server")

configure_file(${PROJECT_SOURCE_DIR}/src/config/build_settings.h.in
  ${PROJECT_BINARY_DIR}/generated/config/build_settings.h @ONLY)
include_directories(${PROJECT_BINARY_DIR}/generated)

# Locale-independent Unicode case folding for the grid's text operators, shared by
# the application and the test peers (which must stay free of Qt).
find_package(ICU REQUIRED COMPONENTS uc)

