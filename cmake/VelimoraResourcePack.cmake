# The resource pack "VelimoraStudio.bin", rebuilt by tools/pack-builder whenever one of its inputs changes.
#
# velimora_add_pack_input(<folder> [DEPENDS <files or targets...>])
#   Adds a folder of assets (each subfolder a group). Files that exist at configure time are tracked;
#   generators that fill a folder at build time name their outputs or targets in DEPENDS.
# velimora_place_resource_pack(<target>)
#   Keeps a current copy of the pack next to the target's executable, where the application looks first.

include(GNUInstallDirs)

set(VELIMORA_RESOURCE_PACK_NAME VelimoraStudio)
set(VELIMORA_RESOURCE_PACK_VERSION 1)
set(VELIMORA_RESOURCE_PACK ${PROJECT_BINARY_DIR}/${VELIMORA_RESOURCE_PACK_NAME}.bin)

function(velimora_add_pack_input folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  get_filename_component(folder ${folder} ABSOLUTE)
  set_property(GLOBAL APPEND PROPERTY VELIMORA_PACK_INPUTS ${folder})
  set_property(GLOBAL APPEND PROPERTY VELIMORA_PACK_DEPENDS ${ARG_DEPENDS})
endfunction()

function(velimora_place_resource_pack target)
  get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT dir)
    get_target_property(dir ${target} BINARY_DIR)
  endif()
  set(copy ${dir}/${VELIMORA_RESOURCE_PACK_NAME}.bin)
  if(copy STREQUAL VELIMORA_RESOURCE_PACK)
    add_dependencies(${target} velimora_resource_pack)
    return()
  endif()
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VELIMORA_RESOURCE_PACK} ${copy}
    DEPENDS ${VELIMORA_RESOURCE_PACK} velimora_resource_pack
    VERBATIM)
  add_custom_target(${target}_resource_pack ALL DEPENDS ${copy})
  add_dependencies(${target} ${target}_resource_pack)
endfunction()

# Called once at the end of the configure step (deferred by tools/pack-builder), after every
# input has been added.
function(velimora_finish_resource_pack)
  get_property(inputs GLOBAL PROPERTY VELIMORA_PACK_INPUTS)
  get_property(depends GLOBAL PROPERTY VELIMORA_PACK_DEPENDS)
  set(args "")
  foreach(folder IN LISTS inputs)
    list(APPEND args --input ${folder})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*)
    list(APPEND depends ${files})
  endforeach()
  # The list of input files, rewritten only when it changes, so that a removed file rebuilds the pack too.
  set(manifest ${PROJECT_BINARY_DIR}/generated/resource-pack-inputs.txt)
  string(REPLACE ";" "\n" manifest_text "${depends}")
  file(CONFIGURE OUTPUT ${manifest} CONTENT "${manifest_text}\n" @ONLY)
  add_custom_command(OUTPUT ${VELIMORA_RESOURCE_PACK}
    # A build-time tool: leaks at exit are of no interest even in a sanitizer build.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:velimora_pack_builder> --output ${VELIMORA_RESOURCE_PACK}
            --version ${VELIMORA_RESOURCE_PACK_VERSION} ${args}
    DEPENDS velimora_pack_builder ${manifest} ${depends}
    COMMENT "Building the resource pack ${VELIMORA_RESOURCE_PACK_NAME}.bin"
    VERBATIM)
  add_custom_target(velimora_resource_pack ALL DEPENDS ${VELIMORA_RESOURCE_PACK})
endfunction()
