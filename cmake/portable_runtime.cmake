# The portable runtime (docs/platform.md, "Portable publications"): collected from the built
# reader and the installed Qt, and compressed once, whenever the reader changes. folivra-pack
# pack --portable copies it into the publication.
option(FOLIVRA_PORTABLE_RUNTIME "Build the portable runtime with the reader" ON)
set(FOLIVRA_RUNTIME_ZSTD_LEVEL 7 CACHE STRING "zstd level of the portable runtime")
if(FOLIVRA_PORTABLE_RUNTIME)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  find_program(FOLIVRA_ZSTD_PROGRAM zstd REQUIRED)
  find_program(FOLIVRA_QTPATHS qtpaths6 HINTS /usr/lib/qt6/bin REQUIRED)
  set(runtime_dir ${CMAKE_BINARY_DIR}/portable-runtime)
  add_custom_command(
    OUTPUT ${runtime_dir}/manifest ${runtime_dir}/files.zst
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/collect-runtime.py
            --reader $<TARGET_FILE:folivra-reader> --qtpaths ${FOLIVRA_QTPATHS}
            --helper-launcher $<TARGET_FILE:folivra-helper>
            --base ${PROJECT_SOURCE_DIR}/docs/platform.md --version ${PROJECT_VERSION}
            --level ${FOLIVRA_RUNTIME_ZSTD_LEVEL} --output ${runtime_dir}
    DEPENDS folivra-reader folivra-helper ${PROJECT_SOURCE_DIR}/scripts/collect-runtime.py
            ${PROJECT_SOURCE_DIR}/docs/platform.md
    COMMENT "Collecting and compressing the portable runtime"
    VERBATIM)
  add_custom_target(folivra-portable-runtime ALL DEPENDS ${runtime_dir}/manifest
                                                         ${runtime_dir}/files.zst)
  install(FILES ${runtime_dir}/manifest ${runtime_dir}/files.zst
          DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/folivra/portable-runtime)
endif()
