# The Flash player that plays a publication's movies: the self-hosted build of Ruffle, the npm
# package @ruffle-rs/ruffle, pinned to one version and checked against the sha512 integrity the
# package registry publishes for its tarball. npm's own client fetches it (`npm pack`), once, when
# CMake configures the build, so the machine's npm configuration decides where from; nothing is
# fetched at run time. Offline builds point FOLIVRA_RUFFLE_ARCHIVE at a copy of the tarball (it is
# checked the same).
#
# 0.6.0 is pinned because it runs on the oldest web engine the reader supports (Qt 6.4,
# Chromium 102): see docs/platform.md before moving it.
set(FOLIVRA_RUFFLE_PACKAGE @ruffle-rs/ruffle)
set(FOLIVRA_RUFFLE_VERSION 0.6.0)
set(FOLIVRA_RUFFLE_SHA512
    3f65f5cc310d06888bb766633dcb14cda0f1a11edf545d9ed54fdb8bb85b2004048e4ca4c658d2a06f0081bcb01ef9555732fd639b4864c46a0f0226df58e03c)
set(FOLIVRA_RUFFLE_ARCHIVE "" CACHE FILEPATH
    "A local copy of the tarball of ${FOLIVRA_RUFFLE_PACKAGE}@${FOLIVRA_RUFFLE_VERSION}; empty to fetch it with npm")

# Stops the configuration unless the file is the pinned tarball; a folder named after the file is
# removed first.
function(folivra_check_flash_player_archive file)
  file(SHA512 ${file} digest)
  if(NOT digest STREQUAL FOLIVRA_RUFFLE_SHA512)
    if(ARGC GREATER 1)
      file(REMOVE_RECURSE ${ARGV1})
    endif()
    message(FATAL_ERROR "${file} is not Ruffle ${FOLIVRA_RUFFLE_VERSION}: its sha512 is ${digest}")
  endif()
endfunction()

# Fetches the pinned tarball with `npm pack` into archive, which it writes only once the tarball
# has passed the check.
function(folivra_pack_flash_player archive)
  set(package_version ${FOLIVRA_RUFFLE_PACKAGE}@${FOLIVRA_RUFFLE_VERSION})
  find_program(FOLIVRA_NPM npm)
  if(NOT FOLIVRA_NPM)
    message(FATAL_ERROR "npm fetches the Flash player (${package_version}) and was not found: install it "
                        "(scripts/install-deps.sh), or pass -DFOLIVRA_RUFFLE_ARCHIVE=<tarball>.")
  endif()
  # A folder of its own: the one file npm leaves there is the tarball.
  set(folder ${archive}.npm)
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  message(STATUS "Fetching ${package_version} with npm")
  execute_process(
    COMMAND ${FOLIVRA_NPM} pack ${package_version} --pack-destination ${folder} --ignore-scripts
            --update-notifier=false --fund=false --audit=false
    WORKING_DIRECTORY ${folder}
    RESULT_VARIABLE code
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  file(GLOB packed ${folder}/*.tgz)
  list(LENGTH packed count)
  if(NOT code EQUAL 0 OR NOT count EQUAL 1)
    file(REMOVE_RECURSE ${folder})
    message(FATAL_ERROR "npm could not fetch the Flash player (${package_version}):\n${output}\n"
                        "Without network, pass -DFOLIVRA_RUFFLE_ARCHIVE=<tarball>.")
  endif()
  folivra_check_flash_player_archive(${packed} ${folder})
  file(RENAME ${packed} ${archive})
  file(REMOVE_RECURSE ${folder})
endfunction()

# Sets out_dir to the folder that holds the unpacked player (ruffle.js, its chunks, its
# WebAssembly and its licence files).
function(folivra_fetch_flash_player out_dir)
  set(archive ${CMAKE_BINARY_DIR}/downloads/ruffle-${FOLIVRA_RUFFLE_VERSION}.tgz)
  set(unpacked ${CMAKE_BINARY_DIR}/downloads/ruffle-${FOLIVRA_RUFFLE_VERSION})
  if(FOLIVRA_RUFFLE_ARCHIVE)
    folivra_check_flash_player_archive(${FOLIVRA_RUFFLE_ARCHIVE})
    set(archive ${FOLIVRA_RUFFLE_ARCHIVE})
  elseif(NOT EXISTS ${archive})
    folivra_pack_flash_player(${archive})
  endif()
  if(NOT EXISTS ${unpacked}/package/ruffle.js)
    folivra_check_flash_player_archive(${archive})
    file(REMOVE_RECURSE ${unpacked})
    file(ARCHIVE_EXTRACT INPUT ${archive} DESTINATION ${unpacked})
  endif()
  set(${out_dir} ${unpacked}/package PARENT_SCOPE)
endfunction()

# Packs the player's files in ruffle_dir (its scripts, its WebAssembly and its licence files; not
# its source maps) into output: each file as <name>.zst, hard, and the manifest that names the
# player and its files. Installed beside the front program, where folivra-pack finds it.
include(GNUInstallDirs)
function(folivra_pack_flash_player_files ruffle_dir output)
  file(GLOB files RELATIVE ${ruffle_dir} ${ruffle_dir}/*.js ${ruffle_dir}/*.wasm ${ruffle_dir}/LICENSE*)
  list(SORT files)
  set(manifest "folivra-flash-player 1\nplayer Ruffle ${FOLIVRA_RUFFLE_VERSION}\n")
  set(outputs ${output}/manifest)
  foreach(name ${files})
    string(APPEND manifest "file ${name}\n")
    add_custom_command(
      OUTPUT ${output}/${name}.zst
      COMMAND ${CMAKE_COMMAND} -E make_directory ${output}
      COMMAND folivra-pack-file ${ruffle_dir}/${name} ${output}/${name}.zst 19
      DEPENDS folivra-pack-file ${ruffle_dir}/${name}
      COMMENT "Packing the Flash player's ${name}"
      VERBATIM)
    list(APPEND outputs ${output}/${name}.zst)
  endforeach()
  file(CONFIGURE OUTPUT ${output}/manifest CONTENT "${manifest}")
  add_custom_target(folivra-flash-player ALL DEPENDS ${outputs})
  install(DIRECTORY ${output} DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/folivra)
endfunction()
