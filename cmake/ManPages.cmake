# Manual pages, made at build time: kinvora-cli(1) by the program from its own
# command and method rows, kinvora-sim(1) and Kinvora(1) from their sources
# with the release filled in, kinvora-gateway(1) and kinvora-mqtt(1) as written. Installed gzipped into man1.
find_program(KINVORA_GZIP gzip REQUIRED)
set(_kinvora_man_dir ${PROJECT_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${_kinvora_man_dir})

# kinvora_man_page(NAME COMPONENT ROFF-FILE [DEPENDS...]): NAME.1.gz from ROFF-FILE.
function(kinvora_man_page name component roff)
  add_custom_command(OUTPUT ${_kinvora_man_dir}/${name}.1.gz
    COMMAND ${KINVORA_GZIP} -9nc ${roff} > ${_kinvora_man_dir}/${name}.1.gz
    DEPENDS ${roff} ${ARGN} VERBATIM)
  add_custom_target(man_${name} ALL DEPENDS ${_kinvora_man_dir}/${name}.1.gz)
  install(FILES ${_kinvora_man_dir}/${name}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endfunction()

add_custom_command(OUTPUT ${_kinvora_man_dir}/kinvora-cli.1
  COMMAND kinvora-cli __man > ${_kinvora_man_dir}/kinvora-cli.1
  DEPENDS kinvora-cli VERBATIM)
kinvora_man_page(kinvora-cli tools ${_kinvora_man_dir}/kinvora-cli.1)

configure_file(${PROJECT_SOURCE_DIR}/docs/man/kinvora-sim.1.in ${_kinvora_man_dir}/kinvora-sim.1 @ONLY)
kinvora_man_page(kinvora-sim tools ${_kinvora_man_dir}/kinvora-sim.1)

if(KINVORA_BUILD_PANEL AND TARGET Kinvora)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/Kinvora.1.in ${_kinvora_man_dir}/Kinvora.1 @ONLY)
  kinvora_man_page(Kinvora panel ${_kinvora_man_dir}/Kinvora.1)
endif()

if(TARGET kinvora-gateway)
  kinvora_man_page(kinvora-gateway tools ${PROJECT_SOURCE_DIR}/tools/gateway/kinvora-gateway.1)
endif()
if(TARGET kinvora-mqtt)
  kinvora_man_page(kinvora-mqtt mqtt ${PROJECT_SOURCE_DIR}/tools/mqtt/kinvora-mqtt.1)
endif()
