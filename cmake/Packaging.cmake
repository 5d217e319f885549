# Installation beyond the library and the CLI, and Debian packages:
#   libvukkinvora11-1.1  the shared library, named after its soname (component library)
#   libvukkinvora11-dev  headers, CMake package, .pc                (component development)
#   kinvora              the panel, desktop entry, icon             (component panel)
#   kinvora-tools        kinvora-cli, its completion, kinvora-sim,
#                        kinvora-gateway with its systemd unit     (component tools)
#   python3-vukkinvora   the Python module and its type stub        (component python)
# and for each of them a -dbgsym package with its debug symbols.
# Packages install into /usr: configure with -DCMAKE_INSTALL_PREFIX=/usr (then
# the library lands in the multiarch folder), build, and run `cpack -G DEB`.

install(TARGETS kinvora-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)

if(KINVORA_BUILD_PANEL AND TARGET Kinvora)
  install(TARGETS Kinvora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT panel)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/kinvora.desktop.in ${PROJECT_BINARY_DIR}/kinvora.desktop @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/kinvora.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT panel)
  install(FILES ${PROJECT_SOURCE_DIR}/panel/resources/kinvora.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT panel)
endif()

set(KINVORA_PACKAGE_MAINTAINER "The Kinvora authors <authors@kinvora.org>" CACHE STRING
  "Maintainer field of the Debian packages: name <address>")

# One package per component, named as Debian names them.
set(KINVORA_LIBRARY_PACKAGE libvukkinvora11-${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
set(_kinvora_packages
  library ${KINVORA_LIBRARY_PACKAGE}
  development libvukkinvora11-dev
  tools kinvora-tools)
if(KINVORA_BUILD_PANEL AND TARGET Kinvora)
  list(APPEND _kinvora_packages panel kinvora)
endif()
if(TARGET vukkinvora)
  list(APPEND _kinvora_packages python python3-vukkinvora)
endif()
if(TARGET kinvora-mqtt)
  list(APPEND _kinvora_packages mqtt kinvora-mqtt)
endif()

# Every package carries the licence as a Debian copyright file and the changelog.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _kinvora_license)
string(REGEX REPLACE "^.*(Permission is hereby granted)" "\\1" _kinvora_license "${_kinvora_license}")
string(STRIP "${_kinvora_license}" _kinvora_license)
string(REGEX REPLACE "\n\n" "\n.\n" _kinvora_license "${_kinvora_license}")
string(REPLACE "\n" "\n " KINVORA_LICENSE_TEXT " ${_kinvora_license}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
find_program(KINVORA_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND ${KINVORA_GZIP} -9nc ${PROJECT_BINARY_DIR}/debian/changelog > ${PROJECT_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog VERBATIM)
add_custom_target(kinvora_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)

set(CPACK_COMPONENTS_ALL "")
while(_kinvora_packages)
  list(POP_FRONT _kinvora_packages component package)
  list(APPEND CPACK_COMPONENTS_ALL ${component})
  string(TOUPPER ${component} COMPONENT)
  set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME ${package})
  install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endwhile()

set(CPACK_PACKAGE_NAME kinvora)
set(CPACK_PACKAGE_VENDOR "The Kinvora authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KINVORA_PACKAGE_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies on system libraries come from dpkg-shlibdeps; those between
# our own packages are declared below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/library)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# Binaries stripped, their debug symbols in <package>-dbgsym.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# The library package says which package provides its soname (shlibs: only
# the library has one), and ldconfig runs through the trigger rather than
# maintainer scripts.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_KINVORA_LIBRARY_PACKAGE ${KINVORA_LIBRARY_PACKAGE})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/finish-packages.cmake)

# First line the summary, then the description.
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION "library for KRO, VAKT, RUNA and DOMA boards on a serial line
VukKinvora11 drives a small net of stepper and I/O controller boards over one
serial line (RS232 chain or RS485 multi-drop): it opens the port, resets and
scans the net and offers the command sets CStepper and CIOController.")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "development files of the VukKinvora11 board library
Headers, the CMake package VukKinvora11 and the pkg-config file vukkinvora11
for building programs against VukKinvora11.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_PANEL_DESCRIPTION "desktop test panel for KRO, VAKT, RUNA and DOMA boards
Kinvora finds and identifies the boards on a serial line, sets their
parameters, moves motors, drives outputs, shows status, inputs, encoder and
keyboard live, and saves the set-up of the whole net to a file.")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "command-line tool and simulator for Kinvora boards
kinvora-cli calls every method of the VukKinvora11 library from the shell;
kinvora-sim simulates a net of boards on a pseudo-terminal, for trying the
library, the panel and scripts without hardware.")
set(CPACK_COMPONENT_PYTHON_DESCRIPTION "Python 3 module for KRO, VAKT, RUNA and DOMA boards
The module vukkinvora offers the VukKinvora11 library to Python scripts: the
front object Kinvora and the command sets CStepper and CIOController, with a
type stub for editors and type checkers.")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS library)
set(CPACK_COMPONENT_PANEL_DEPENDS library)
set(CPACK_COMPONENT_TOOLS_DEPENDS library)
set(CPACK_COMPONENT_PYTHON_DEPENDS library)
set(CPACK_COMPONENT_MQTT_DESCRIPTION "MQTT bridge for KRO, VAKT, RUNA and DOMA boards
kinvora-mqtt publishes the values of the boards on one serial line to an MQTT
broker when they change, and runs board commands sent over MQTT when allowed,
with a systemd unit per line.")
set(CPACK_COMPONENT_MQTT_DEPENDS library)
# The development package builds with the C++ compiler's standard library.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libstdc++-12-dev | libstdc++-dev")
# The panel draws its SVG icons through the image plugin, which no link shows.
set(CPACK_DEBIAN_PANEL_PACKAGE_DEPENDS "libqt6svg6")
# An extension module is built for one interpreter version.
if(KINVORA_PYTHON_VERSION)
  math(EXPR _kinvora_python_next "${KINVORA_PYTHON_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${KINVORA_PYTHON_VERSION}), python3 (<< 3.${_kinvora_python_next})")
endif()

include(CPack)

# The packages build, pass lintian, declare their dependencies, and unpacked
# into a scratch root give a working kinvora-cli and Python module.
if(KINVORA_BUILD_TESTS AND NOT KINVORA_SANITIZE)
  add_test(NAME install.debian_packages
    COMMAND ${PROJECT_SOURCE_DIR}/tests/install/check_packages.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  set_tests_properties(install.debian_packages PROPERTIES TIMEOUT 1200)
endif()
