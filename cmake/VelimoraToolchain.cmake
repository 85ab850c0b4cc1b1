# Compiler launcher, warnings and the sanitizer configuration.

find_program(VELIMORA_CCACHE ccache)
if(VELIMORA_CCACHE)
  # Precompiled headers hide macro definitions and time macros from ccache, and the header is made in
  # the same build as its users: ccache must be told, or every compile that uses it misses.
  set(launcher ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${VELIMORA_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

option(VELIMORA_PCH "Precompile the framework and OpenCV headers" ON)

# velimora_precompile(<target> [OPENCV] [EXTRA <headers...>] | REUSE <target>)
# Precompiles the framework headers (with OPENCV, OpenCV's core too; EXTRA: more) for the target's C++
# sources. Every target that uses it links velimora_juce. With REUSE, the target uses the other target's
# precompiled header instead of making its own: each one costs about as much as ten plain compiles, so
# targets built with the same flags share one.
function(velimora_precompile target)
  if(NOT VELIMORA_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "OPENCV" "REUSE" "EXTRA" ${ARGN})
  if(ARG_REUSE)
    target_precompile_headers(${target} REUSE_FROM ${ARG_REUSE})
    return()
  endif()
  set(headers juce_core/juce_core.h juce_graphics/juce_graphics.h)
  if(ARG_OPENCV)
    list(APPEND headers opencv2/core.hpp opencv2/core/utility.hpp)
  endif()
  list(APPEND headers ${ARG_EXTRA})
  foreach(header IN LISTS headers)
    target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:<${header}$<ANGLE-R>>")
  endforeach()
endfunction()

add_library(velimora_warnings INTERFACE)
target_compile_options(velimora_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)

if(VELIMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(VELIMORA_SANITIZE=1)
endif()

# Fuzz build: our code and the framework are instrumented for coverage and checked by ASan and UBSan;
# only the fuzz targets link the fuzzer's main.
if(VELIMORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VELIMORA_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(VELIMORA_SANITIZE=1)
endif()
