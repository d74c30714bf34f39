# What `cmake --install` puts where (GNUInstallDirs), and the two Debian packages `make package`
# writes with CPack: "chainline" (the game) and "chainline-backend" (the project backend).

set(CHAINLINE_APP_ID "com.chainlinerush.Chainline")
# Desktop notifications name the game's desktop entry and icon.
target_compile_definitions(chainline PRIVATE CHAINLINE_APP_ID="${CHAINLINE_APP_ID}")
set(packaging ${CMAKE_CURRENT_LIST_DIR})
set(generated ${CMAKE_BINARY_DIR}/packaging)

# ---- the game ----
install(TARGETS chainline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT chainline)
install(DIRECTORY ${staged_assets}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/chainline
  COMPONENT chainline)
install(FILES ${packaging}/copyright ${CMAKE_SOURCE_DIR}/assets/Fonts/LICENSE-DejaVu.txt
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT chainline)

# The icon in the sizes desktops look for, drawn by its generator into the build tree.
set(icon_tool ${CMAKE_SOURCE_DIR}/tools/gen_icons.py)
set(icon_dir ${generated}/icons/hicolor)
execute_process(COMMAND ${Python3_EXECUTABLE} ${icon_tool} --out ${icon_dir}
  --name ${CHAINLINE_APP_ID} --list
  OUTPUT_VARIABLE icon_files OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" icon_files "${icon_files}")
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${Python3_EXECUTABLE} ${icon_tool} --out ${icon_dir} --name ${CHAINLINE_APP_ID}
  DEPENDS ${icon_tool}
  COMMENT "Drawing the game's icon" VERBATIM)
add_custom_target(chainline_icons ALL DEPENDS ${icon_files})
install(DIRECTORY ${icon_dir} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT chainline)

string(TIMESTAMP RELEASE_DATE "%Y-%m-%d" UTC)
set(APP_ID ${CHAINLINE_APP_ID})
configure_file(${packaging}/chainline.desktop.in ${generated}/${CHAINLINE_APP_ID}.desktop @ONLY)
configure_file(${packaging}/chainline.metainfo.xml.in
  ${generated}/${CHAINLINE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${generated}/${CHAINLINE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT chainline)
install(FILES ${generated}/${CHAINLINE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT chainline)

# ---- the backend ----
install(TARGETS chainline-backend RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  COMPONENT chainline-backend)
install(FILES ${packaging}/chainline-backend.service DESTINATION lib/systemd/system
  COMPONENT chainline-backend)
# Absolute: a settings file belongs in /etc whatever the prefix.
install(FILES ${packaging}/chainline-backend.default DESTINATION /etc/default
  RENAME chainline-backend COMPONENT chainline-backend)
install(FILES ${packaging}/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/chainline-backend COMPONENT chainline-backend)
install(FILES ${packaging}/nginx-site.conf
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/chainline-backend/examples COMPONENT chainline-backend)

# ---- Debian packages ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME chainline)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Chainline Rush developers <dev@chainline.example>")
set(CPACK_PACKAGE_VENDOR "The Chainline Rush developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL chainline chainline-backend)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_CHAINLINE_PACKAGE_NAME chainline)
set(CPACK_DEBIAN_CHAINLINE_FILE_NAME chainline_${PROJECT_VERSION}_amd64.deb)
set(CPACK_DEBIAN_CHAINLINE_DESCRIPTION
  "bike racing game: hold to ride, lift to brake\nRace two computer riders over saws, hurdles, ramps and loops; win levels over\nthree races, earn coins and spend them on riders, paints and helmets.")
set(CPACK_DEBIAN_CHAINLINE-BACKEND_PACKAGE_NAME chainline-backend)
set(CPACK_DEBIAN_CHAINLINE-BACKEND_FILE_NAME chainline-backend_${PROJECT_VERSION}_amd64.deb)
set(CPACK_DEBIAN_CHAINLINE-BACKEND_PACKAGE_SECTION net)
set(CPACK_DEBIAN_CHAINLINE-BACKEND_DESCRIPTION
  "project backend of the Chainline Rush game\nServes the game's start-up, mediation and house-ad exchanges over HTTP on\n127.0.0.1, from SQLite or PostgreSQL, as a systemd service behind nginx.")
set(CPACK_DEBIAN_CHAINLINE-BACKEND_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_CHAINLINE-BACKEND_PACKAGE_SUGGESTS "nginx")
configure_file(${packaging}/chainline-backend.postinst ${generated}/backend/postinst COPYONLY)
configure_file(${packaging}/chainline-backend.conffiles ${generated}/backend/conffiles COPYONLY)
set(CPACK_DEBIAN_CHAINLINE-BACKEND_PACKAGE_CONTROL_EXTRA
  ${generated}/backend/postinst ${generated}/backend/conffiles)
set(CPACK_DEBIAN_CHAINLINE-BACKEND_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
