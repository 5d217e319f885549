# Installation beyond the library and the CLI, and Debian packages:
#   libvukkinvora11      the shared library           (component library)
#   libvukkinvora11-dev  headers, CMake package, .pc  (component development)
#   kinvora              the panel, desktop entry, icon (component panel)
#   kinvora-tools        kinvora-cli, its completion, kinvora-sim, kinvora-gateway with its
#                        man page and systemd unit (component tools)
# `cpack -G DEB` in the build folder writes them.

install(TARGETS kinvora-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)

if(KINVORA_BUILD_PANEL AND TARGET Kinvora)
  install(TARGETS Kinvora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT panel)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/kinvora.desktop.in ${PROJECT_BINARY_DIR}/kinvora.desktop @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/kinvora.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT panel)
  install(FILES ${PROJECT_SOURCE_DIR}/panel/resources/kinvora.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT panel)
endif()

set(CPACK_PACKAGE_NAME kinvora)
set(CPACK_PACKAGE_VENDOR "Kinvora")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kinvora developers <kinvora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Serial-line library and test panel for KRO, VAKT, RUNA and DOMA boards")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# Dependencies on system libraries come from dpkg-shlibdeps; those between
# our own packages are declared below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/library)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_COMPONENTS_ALL library development tools)
if(KINVORA_BUILD_PANEL AND TARGET Kinvora)
  list(APPEND CPACK_COMPONENTS_ALL panel)
endif()
if(TARGET kinvora-mqtt)
  list(APPEND CPACK_COMPONENTS_ALL mqtt)
endif()

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libvukkinvora11)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libvukkinvora11-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PANEL_PACKAGE_NAME kinvora)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME kinvora-tools)
set(CPACK_DEBIAN_MQTT_PACKAGE_NAME kinvora-mqtt)
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION "VukKinvora11, the library that drives the boards over one serial line")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "Headers, CMake package and pkg-config file of VukKinvora11")
set(CPACK_COMPONENT_PANEL_DESCRIPTION "Kinvora, the desktop test panel for the boards")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "kinvora-cli (boards from the shell) and kinvora-sim (a simulated net)")
set(CPACK_COMPONENT_MQTT_DESCRIPTION "kinvora-mqtt, the boards of one line on an MQTT broker, with its systemd unit")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS library)
set(CPACK_COMPONENT_PANEL_DEPENDS library)
set(CPACK_COMPONENT_TOOLS_DEPENDS library)
set(CPACK_COMPONENT_MQTT_DEPENDS library)
# The development package builds with the C++ compiler's standard library.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libstdc++-12-dev | libstdc++-dev")
# The panel draws its SVG icons through the image plugin, which no link shows.
set(CPACK_DEBIAN_PANEL_PACKAGE_DEPENDS "libqt6svg6")

include(CPack)

# The packages build, declare their dependencies, and unpacked into a
# scratch root give a working kinvora-cli.
if(KINVORA_BUILD_TESTS AND NOT KINVORA_SANITIZE)
  add_test(NAME install.debian_packages
    COMMAND ${PROJECT_SOURCE_DIR}/tests/install/check_packages.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(install.debian_packages PROPERTIES TIMEOUT 600)
endif()
