# What `cmake --install` places (prefix /usr/local unless given, DESTDIR honoured):
#   lib/velimora-studio/    the application directory: the executable and everything it reads at run time
#   bin/velimora-studio     a link to the executable
#   share/applications, share/icons/hicolor, share/mime/packages, share/metainfo: the desktop integration,
#   each named after the application id.
# The application finds its run-time files beside its own executable, so the build folder and an installed
# copy both run.

include(GNUInstallDirs)

# Always lib/, not the multiarch library folder: bin/velimora-studio links to ../lib/velimora-studio.
set(VELIMORA_APP_DIR lib/velimora-studio)
set(VELIMORA_PROJECT_EXTENSION tvpp)
set(VELIMORA_PROJECT_MIME application/x-velimora-project)
set(VELIMORA_EFFECT_PRESET_MIME application/x-velimora-effect-preset)
set(VELIMORA_LAYER_PRESET_MIME application/x-velimora-layer-preset)
# The framework names the window's class after the application's name.
set(VELIMORA_WM_CLASS "Tolv Velimora Studio")

set(linux_dir ${PROJECT_BINARY_DIR}/generated/linux)
configure_file(${PROJECT_SOURCE_DIR}/resources/linux/velimora-studio.desktop.in
               ${linux_dir}/${VELIMORA_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/linux/velimora-studio.mime.xml.in
               ${linux_dir}/${VELIMORA_APP_ID}.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/linux/velimora-studio.metainfo.xml.in
               ${linux_dir}/${VELIMORA_APP_ID}.metainfo.xml @ONLY)

install(TARGETS velimora-studio RUNTIME DESTINATION ${VELIMORA_APP_DIR})
install(FILES ${VELIMORA_RESOURCE_PACK} DESTINATION ${VELIMORA_APP_DIR})
get_target_property(app_name velimora-studio OUTPUT_NAME)
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(CREATE_LINK \"../${VELIMORA_APP_DIR}/${app_name}\" \"\${bin}/velimora-studio\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/velimora-studio\")
  message(STATUS \"Installing: \${bin}/velimora-studio\")
")

# The application's Info.plist and the filter plug-in's bundle.
install(FILES ${PROJECT_BINARY_DIR}/Info.plist DESTINATION ${VELIMORA_APP_DIR})
if(TARGET VelimoraStudioPlugin)
  install(FILES ${PROJECT_BINARY_DIR}/${VELIMORA_PLUGIN_BUNDLE_PATH}/Contents/Info.plist
          DESTINATION ${VELIMORA_APP_DIR}/${VELIMORA_PLUGIN_BUNDLE_PATH}/Contents)
  install(TARGETS VelimoraStudioPlugin LIBRARY DESTINATION ${VELIMORA_APP_DIR}/${VELIMORA_PLUGIN_BUNDLE_PATH}/Contents/Linux)
  # GIMP's program for the filter, beside the bundle.
  if(TARGET velimora-studio-filter)
    install(TARGETS velimora-studio-filter RUNTIME DESTINATION ${VELIMORA_APP_DIR}/PlugIns/velimora-studio-filter)
  endif()
endif()

install(FILES ${linux_dir}/${VELIMORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${linux_dir}/${VELIMORA_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${linux_dir}/${VELIMORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256 512)
  install(FILES ${PROJECT_BINARY_DIR}/generated/icon-sizes/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${VELIMORA_APP_ID}.png)
endforeach()
