# The Flash player that plays a publication's movies: the self-hosted build of Ruffle from the npm
# registry, pinned to one version and checked against the registry's sha512 integrity of its
# tarball. It is fetched once, when CMake configures the build, and never at run time.
# Offline builds point FOLIVRA_RUFFLE_ARCHIVE at a copy of the tarball (it is checked the same).
#
# 0.6.0 is pinned because it runs on the oldest web engine the reader supports (Qt 6.4,
# Chromium 102): see docs/platform.md before moving it.
set(FOLIVRA_RUFFLE_VERSION 0.6.0)
set(FOLIVRA_RUFFLE_SHA512
    3f65f5cc310d06888bb766633dcb14cda0f1a11edf545d9ed54fdb8bb85b2004048e4ca4c658d2a06f0081bcb01ef9555732fd639b4864c46a0f0226df58e03c)
set(FOLIVRA_RUFFLE_URL
    https://registry.npmjs.org/@ruffle-rs/ruffle/-/ruffle-${FOLIVRA_RUFFLE_VERSION}.tgz)
set(FOLIVRA_RUFFLE_ARCHIVE "" CACHE FILEPATH
    "A local copy of ${FOLIVRA_RUFFLE_URL}; empty to download it")

# Sets out_dir to the folder that holds the unpacked player (ruffle.js, its chunks, its
# WebAssembly and its licence files).
function(folivra_fetch_flash_player out_dir)
  set(archive ${CMAKE_BINARY_DIR}/downloads/ruffle-${FOLIVRA_RUFFLE_VERSION}.tgz)
  set(unpacked ${CMAKE_BINARY_DIR}/downloads/ruffle-${FOLIVRA_RUFFLE_VERSION})
  if(FOLIVRA_RUFFLE_ARCHIVE)
    file(SHA512 ${FOLIVRA_RUFFLE_ARCHIVE} digest)
    if(NOT digest STREQUAL FOLIVRA_RUFFLE_SHA512)
      message(FATAL_ERROR "${FOLIVRA_RUFFLE_ARCHIVE} is not Ruffle ${FOLIVRA_RUFFLE_VERSION}: "
                          "its sha512 is ${digest}")
    endif()
    set(archive ${FOLIVRA_RUFFLE_ARCHIVE})
  elseif(NOT EXISTS ${archive})
    message(STATUS "Downloading ${FOLIVRA_RUFFLE_URL}")
    file(DOWNLOAD ${FOLIVRA_RUFFLE_URL} ${archive}.part
         EXPECTED_HASH SHA512=${FOLIVRA_RUFFLE_SHA512} TLS_VERIFY ON STATUS status)
    list(GET status 0 code)
    if(NOT code EQUAL 0)
      file(REMOVE ${archive}.part)
      message(FATAL_ERROR "Could not download the Flash player from ${FOLIVRA_RUFFLE_URL}: "
                          "${status}. Without network, pass -DFOLIVRA_RUFFLE_ARCHIVE=<tarball>.")
    endif()
    file(RENAME ${archive}.part ${archive})
  endif()
  if(NOT EXISTS ${unpacked}/package/ruffle.js)
    file(REMOVE_RECURSE ${unpacked})
    file(ARCHIVE_EXTRACT INPUT ${archive} DESTINATION ${unpacked})
  endif()
  set(${out_dir} ${unpacked}/package PARENT_SCOPE)
endfunction()
