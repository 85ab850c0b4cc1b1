# The filter plug-in: its code as an object library (the tests link it), and the shared library
# VelimoraStudioPlugin in its bundle "VelimoraStudioPlugin.plugin/Contents/{Info.plist, Linux/VelimoraStudioPlugin.so}"
# in the application folder's "PlugIns/velimora-studio-filter/", beside the application's Info.plist.
# The library exports only the names of src/plugin/bundle/exports.map; the framework inside stays hidden.

find_package(X11 REQUIRED)

file(GLOB_RECURSE plugin_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/plugin/*.cpp)
# The GIMP host program is a target of its own (below).
list(FILTER plugin_sources EXCLUDE REGEX "/src/plugin/gimp/")
add_library(velimora_plugin OBJECT ${plugin_sources})
target_include_directories(velimora_plugin PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(velimora_plugin PUBLIC velimora_bridge velimora_juce X11::X11 ${CMAKE_DL_LIBS} PRIVATE velimora_warnings)
target_compile_definitions(velimora_plugin PRIVATE VELIMORA_WEB_HOST="${VELIMORA_WEB_HOST}"
  VELIMORA_APP_ID_PREFIX="${VELIMORA_APP_ID_PREFIX}")
set_target_properties(velimora_plugin PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

set(VELIMORA_PLUGIN_BUNDLE_PATH PlugIns/velimora-studio-filter/VelimoraStudioPlugin.plugin)
set(plugin_bundle ${PROJECT_BINARY_DIR}/${VELIMORA_PLUGIN_BUNDLE_PATH})
set(exports ${PROJECT_SOURCE_DIR}/src/plugin/bundle/exports.map)
add_library(VelimoraStudioPlugin SHARED)
target_link_libraries(VelimoraStudioPlugin PRIVATE velimora_plugin)
target_link_options(VelimoraStudioPlugin PRIVATE -Wl,--version-script=${exports})
if(NOT VELIMORA_SANITIZE AND NOT VELIMORA_FUZZ)
  target_link_options(VelimoraStudioPlugin PRIVATE -Wl,--no-undefined)
endif()
set_target_properties(VelimoraStudioPlugin PROPERTIES
  PREFIX "" OUTPUT_NAME VelimoraStudioPlugin
  LIBRARY_OUTPUT_DIRECTORY ${plugin_bundle}/Contents/Linux
  LINK_DEPENDS ${exports})

configure_file(${PROJECT_SOURCE_DIR}/resources/plugin/plugin-Info.plist.in ${plugin_bundle}/Contents/Info.plist @ONLY)
set(VELIMORA_APP_EXECUTABLE "Velimora Studio")
configure_file(${PROJECT_SOURCE_DIR}/resources/plugin/application-Info.plist.in ${PROJECT_BINARY_DIR}/Info.plist @ONLY)

# The GIMP host: the executable "velimora-studio-filter" beside the bundle, in the folder form GIMP loads
# plug-ins from. Built where GIMP's plug-in library is installed.
find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(GIMP IMPORTED_TARGET gimp-2.0 gegl-0.4)
endif()
if(GIMP_FOUND)
  add_executable(velimora-studio-filter
    ${PROJECT_SOURCE_DIR}/src/plugin/gimp/GimpFilterMain.cpp
    ${PROJECT_SOURCE_DIR}/src/plugin/gimp/GimpFilterHost.cpp
    ${PROJECT_SOURCE_DIR}/src/plugin/gimp/GimpHostProcs.cpp)
  target_include_directories(velimora-studio-filter PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(velimora-studio-filter PRIVATE PkgConfig::GIMP ${CMAKE_DL_LIBS} velimora_warnings)
  set_target_properties(velimora-studio-filter PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/PlugIns/velimora-studio-filter)
  add_dependencies(velimora-studio-filter VelimoraStudioPlugin)
  set(VELIMORA_GIMP_FILTER ON)
else()
  message(STATUS "GIMP's plug-in library (libgimp2.0-dev) not found: the GIMP filter is not built")
endif()

# The application's plug-in installer: the administrator script compiled in, and GIMP's system plug-in
# folder when GIMP's library is installed.
if(TARGET velimora_app)
  file(READ ${PROJECT_SOURCE_DIR}/resources/plugin/install-gimp-filter.sh VELIMORA_GIMP_INSTALL_SCRIPT_TEXT)
  configure_file(${PROJECT_SOURCE_DIR}/resources/plugin/GimpInstallScript.cpp.in
    ${PROJECT_BINARY_DIR}/generated/GimpInstallScript.cpp @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/plugin/install-gimp-filter.sh)
  target_sources(velimora_app PRIVATE ${PROJECT_BINARY_DIR}/generated/GimpInstallScript.cpp)
  if(GIMP_FOUND)
    pkg_get_variable(gimp_libdir gimp-2.0 gimplibdir)
    if(gimp_libdir)
      set_source_files_properties(${PROJECT_SOURCE_DIR}/src/app/plugininstall/PluginInstaller.cpp PROPERTIES
        COMPILE_DEFINITIONS VELIMORA_GIMP_SYSTEM_PLUGIN_DIR="${gimp_libdir}/plug-ins")
    endif()
  endif()
endif()
