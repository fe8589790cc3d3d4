# Client code of a Wayland protocol, generated from its XML with wayland-scanner: the header goes into the
# build tree under wayland/<name>-client-protocol.h, the marshalling tables are compiled into `target`.
find_program(TAPPADOO_WAYLAND_SCANNER wayland-scanner REQUIRED)
find_package(PkgConfig REQUIRED)
# GLOBAL: targets in other folders (the tests') use the function too.
pkg_check_modules(WaylandClient REQUIRED IMPORTED_TARGET GLOBAL wayland-client)

# tappadoo_wayland_protocol(<target> <xml> <name>): <name> is the base of the generated files' names.
function(tappadoo_wayland_protocol target xml name)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/wayland)
  set(header ${folder}/${name}-client-protocol.h)
  set(code ${folder}/${name}-protocol.c)
  add_custom_command(OUTPUT ${header}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                     COMMAND ${TAPPADOO_WAYLAND_SCANNER} client-header ${xml} ${header}
                     DEPENDS ${xml} VERBATIM)
  add_custom_command(OUTPUT ${code}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                     COMMAND ${TAPPADOO_WAYLAND_SCANNER} private-code ${xml} ${code}
                     DEPENDS ${xml} VERBATIM)
  # The tables are plain C: compiled as C++ they need no second language in the project. Its visibility
  # attribute on the tables' definitions is one C++ ignores, harmlessly. In C++ a const definition alone
  # would be local to its file: the header's extern "C" declarations, read first, keep the interfaces
  # visible to the code that binds them.
  set_source_files_properties(${code} PROPERTIES LANGUAGE CXX OBJECT_DEPENDS ${header}
                                                 COMPILE_OPTIONS "-Wno-attributes;-include;${header}")
  target_sources(${target} PRIVATE ${header} ${code})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(${target} PUBLIC PkgConfig::WaylandClient)
endfunction()
