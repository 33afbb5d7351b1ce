# Build-time settings of the application. The servers and names a build of the
# program is made for go into a settings unit (config/build_settings.h), one
# generated source per build of the program: the shipped program's from the
# cache variables below, the demo world's naming its loopback servers. The
# builds link the same objects and differ only by that unit.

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

# The demo world of scripts/run: its application server and OpenID provider on 127.0.0.1.
set(VELKORA_DEMO_APP_PORT 18080 CACHE STRING "Port of the demo world's application server")
set(VELKORA_DEMO_ID_PORT 18081 CACHE STRING "Port of the demo world's identity server")

# An object library `target` holding one settings unit:
#   velkora_settings_unit(target SERVER url IDENTITY url REALM name CLIENT_ID id BANK url)
function(velkora_settings_unit target)
  cmake_parse_arguments(settings "" "SERVER;IDENTITY;REALM;CLIENT_ID;BANK" "" ${ARGN})
  set(settings_target ${target})
  set(source ${PROJECT_BINARY_DIR}/settings/${target}/build_settings.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/build_settings.cpp.in ${source} @ONLY)
  add_library(${target} OBJECT ${source})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE velkora_warnings)
endfunction()

# Locale-independent Unicode case folding for the grid's text operators, shared by
# the application and the test peers (which must stay free of Qt).
find_package(ICU REQUIRED COMPONENTS uc)
