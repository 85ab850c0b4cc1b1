# Compiler launcher, warnings and the sanitizer configuration.

find_program(VELIMORA_CCACHE ccache)
if(VELIMORA_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${VELIMORA_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VELIMORA_CCACHE})
endif()

add_library(velimora_warnings INTERFACE)
target_compile_options(velimora_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)

if(VELIMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(VELIMORA_SANITIZE=1)
endif()
