# One static library per subsystem folder, one test executable per test folder.

# velimora_subsystem(<folder> [FOLDERS <folders...>] DEPS <targets...>)
# Builds src/<folder>/*.cpp into velimora_<folder with / as _>. With FOLDERS, the sources of several
# folders that call each other form one library, and each folder's name is an alias of it.
# Missing or empty folders are skipped.
function(velimora_subsystem name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS" ${ARGN})
  if(NOT ARG_FOLDERS)
    set(ARG_FOLDERS ${name})
  endif()
  string(REPLACE "/" "_" target "velimora_${name}")
  set(sources "")
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/src/${folder}/*.c)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  set(deps "")
  foreach(dep IN LISTS ARG_DEPS)
    if(TARGET ${dep})
      list(APPEND deps ${dep})
    endif()
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${deps} PRIVATE velimora_warnings)
  foreach(folder IN LISTS ARG_FOLDERS)
    string(REPLACE "/" "_" alias "velimora_${folder}")
    if(NOT alias STREQUAL target)
      add_library(${alias} ALIAS ${target})
    endif()
  endforeach()
endfunction()

# velimora_test_folder(<folder>)
# tests/<folder>/*Test.cpp become one executable per folder; files ending in GpuTest.cpp
# go to a second executable labelled gpu (run with no display), files ending in GuiTest.cpp
# to a third labelled gui (run under xvfb-run); the rest are labelled cpu. Each links the subsystem library of the
# same folder and the shared test support.
function(velimora_test_folder folder)
  string(REPLACE "/" "_" stem "${folder}")
  set(lib "velimora_${stem}")
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  set(cpu "")
  set(gpu "")
  set(gui "")
  foreach(f IN LISTS all)
    if(f MATCHES "GpuTest\\.cpp$")
      list(APPEND gpu ${f})
    elseif(f MATCHES "GuiTest\\.cpp$")
      list(APPEND gui ${f})
    else()
      list(APPEND cpu ${f})
    endif()
  endforeach()
  foreach(kind cpu gpu gui)
    if(NOT ${kind})
      continue()
    endif()
    set(exe "tests_${stem}")
    if(NOT kind STREQUAL "cpu")
      set(exe "tests_${stem}_${kind}")
    endif()
    add_executable(${exe} ${${kind}})
    target_link_libraries(${exe} PRIVATE ${lib} velimora_test_support GTest::gtest GTest::gmock velimora_warnings)
    # Label by kind (cpu, gpu, gui); the folder is the test name prefix ("imaging.").
    set(labels "${kind}")
    set(env "")
    if(kind STREQUAL "gpu")
      set(env "DISPLAY=unset:")
    endif()
    set(props LABELS "${labels}" TIMEOUT 600)
    if(env)
      list(APPEND props ENVIRONMENT_MODIFICATION "${env}")
    endif()
    gtest_discover_tests(${exe}
      WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
      TEST_PREFIX "${stem}."
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      PROPERTIES ${props})
  endforeach()
endfunction()
