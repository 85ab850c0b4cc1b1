# The framework, compiled once into one static library that every target links.

find_package(JUCE CONFIG REQUIRED)

add_library(velimora_juce STATIC)
target_link_libraries(velimora_juce
  PRIVATE
    juce::juce_core juce::juce_cryptography juce::juce_data_structures juce::juce_events
    juce::juce_graphics juce::juce_gui_basics juce::juce_gui_extra juce::juce_opengl
  PUBLIC
    juce::juce_recommended_config_flags
    CURL::libcurl Threads::Threads
    # the framework image codecs use the system libpng and libjpeg
    PNG::PNG JPEG::JPEG)

target_compile_definitions(velimora_juce
  PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_USE_XRANDR=1
    JUCE_USE_XINERAMA=1
  INTERFACE
    $<TARGET_PROPERTY:velimora_juce,COMPILE_DEFINITIONS>)

target_include_directories(velimora_juce SYSTEM
  INTERFACE $<TARGET_PROPERTY:velimora_juce,INCLUDE_DIRECTORIES>)
set_target_properties(velimora_juce PROPERTIES CXX_VISIBILITY_PRESET default)

# In the sanitizer build the framework is a dependency, not code under test: compiled without
# instrumentation or debug information, it costs a fraction of the instrumented build.
if(VELIMORA_SANITIZE)
  target_compile_options(velimora_juce PRIVATE -fno-sanitize=all -g0)
endif()

# In the fuzz build the same, unoptimised, which makes the framework a tenth of its instrumented cost.
# Only the core module keeps AddressSanitizer: its string code is where outside text would do harm.
if(VELIMORA_FUZZ)
  target_compile_options(velimora_juce PRIVATE -fno-sanitize=all -O0 -g0)
  get_target_property(juce_core_sources juce::juce_core INTERFACE_SOURCES)
  foreach(source IN LISTS juce_core_sources)
    if(source MATCHES "juce_core\\.cpp$")
      set_source_files_properties(${source} TARGET_DIRECTORY velimora_juce PROPERTIES COMPILE_OPTIONS -fsanitize=address)
    endif()
  endforeach()
endif()
