# Compiler settings shared by every target: warnings, sanitizers, ccache.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# Warnings are errors everywhere, so what is clean here is clean in CI.
# GCC 12's maybe-uninitialized misfires on std::variant and std::optional moves
# once inlined at -O2 (and more so in unity builds), so it is off. Subobject
# linkage warns about file-local test fixtures only because a unity build
# includes the file instead of compiling it as the main file.
# Both are GCC's own; clang (the fuzz build) knows neither.
add_library(velkora_warnings INTERFACE)
target_compile_options(velkora_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Woverloaded-virtual -Wimplicit-fallthrough -Werror
  $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized -Wno-subobject-linkage>)

# The binary format code also checks narrowing conversions.
add_library(velkora_strict_warnings INTERFACE)
target_link_libraries(velkora_strict_warnings INTERFACE velkora_warnings)
target_compile_options(velkora_strict_warnings INTERFACE -Wconversion)

if(VELKORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Collects the sources of a folder tree (one class per file pair; new files are
# picked up at the next build). Qt resource files (.qrc) come along, so a layer
# with AUTORCC compiles its resources in.
function(velkora_glob_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Fuzz builds instrument everything for libFuzzer's coverage and catch memory
# and undefined-behaviour faults as crashes.
if(VELKORA_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Release builds use -O2 rather than CMake's -O3: as fast here, and quicker to compile.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)

# Every target with AUTOMOC runs moc through cmake/lean_moc.sh.in, without the
# compiler's own include folders and predefined macros: the same moc output at
# about a third of the time (a few minutes of a cold build). Called once at the
# end of the top-level list, so no target is missed.
function(velkora_lean_automoc)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core)
  get_target_property(LEAN_MOC_REAL Qt6::moc LOCATION)
  list(JOIN CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES " " LEAN_MOC_SKIP)
  set(wrapper ${CMAKE_BINARY_DIR}/lean_moc.sh)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/lean_moc.sh.in ${wrapper} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(automoc ${target} AUTOMOC)
      if(automoc)
        set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper}
                                                   AUTOMOC_COMPILER_PREDEFINES OFF)
      endif()
    endforeach()
  endwhile()
endfunction()
