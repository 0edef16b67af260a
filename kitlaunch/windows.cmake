# Kitlaunch.exe, in the mingw-w64 cross build (cmake/windows-tools).
# kitlaunch_add_launcher() makes a launcher around two payload files; the product's payloads are the
# cache variables KITLAUNCH_PAYLOAD_OLD_WINDOWS (129) and KITLAUNCH_PAYLOAD_NEW_WINDOWS (130), and
# default to the test payloads of tests/kitlaunch.
set(_kitlaunch_dir ${NETUI_SOURCE_DIR}/kitlaunch)
set(_kitlaunch_out ${CMAKE_BINARY_DIR}/kitlaunch)

add_library(kitlaunch_core STATIC
  ${_kitlaunch_dir}/launch_plan.cpp
  ${_kitlaunch_dir}/payload_file.cpp
  ${_kitlaunch_dir}/process_launch.cpp
  ${_kitlaunch_dir}/kitlaunch_app.cpp)
target_link_libraries(kitlaunch_core PUBLIC windows_settings)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(KITLAUNCH_ICON ${_kitlaunch_out}/kitlaunch.ico)
add_custom_command(OUTPUT ${KITLAUNCH_ICON}
  COMMAND Python3::Interpreter ${_kitlaunch_dir}/make_icon.py ${KITLAUNCH_ICON}
  DEPENDS ${_kitlaunch_dir}/make_icon.py
  COMMENT "Kitlaunch icon"
  VERBATIM)
set(KITLAUNCH_MANIFEST ${_kitlaunch_dir}/kitlaunch.manifest)
set(KITLAUNCH_RC ${_kitlaunch_out}/kitlaunch.rc)
configure_file(${_kitlaunch_dir}/kitlaunch.rc.in ${KITLAUNCH_RC} @ONLY)
set_source_files_properties(${KITLAUNCH_RC} PROPERTIES OBJECT_DEPENDS "${KITLAUNCH_ICON};${KITLAUNCH_MANIFEST}")

# kitlaunch_add_launcher(TARGET OUTPUT_NAME name OUTPUT_DIRECTORY dir PAYLOAD_OLD file PAYLOAD_NEW file
#                        [PAYLOAD_TARGETS targets...])
function(kitlaunch_add_launcher target)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME;OUTPUT_DIRECTORY;PAYLOAD_OLD;PAYLOAD_NEW" "PAYLOAD_TARGETS" ${ARGN})
  # Both payloads are language-neutral resources of the named type "BIN".
  set(payload_rc ${_kitlaunch_out}/${target}_payloads.rc)
  file(GENERATE OUTPUT ${payload_rc} CONTENT
    "LANGUAGE 0, 0\n129 BIN \"${ARG_PAYLOAD_OLD}\"\n130 BIN \"${ARG_PAYLOAD_NEW}\"\n")
  set_source_files_properties(${payload_rc} PROPERTIES OBJECT_DEPENDS "${ARG_PAYLOAD_OLD};${ARG_PAYLOAD_NEW}")

  add_executable(${target} WIN32 ${_kitlaunch_dir}/main.cpp ${KITLAUNCH_RC} ${payload_rc})
  target_link_libraries(${target} PRIVATE kitlaunch_core)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME}
                                             RUNTIME_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
  if(ARG_PAYLOAD_TARGETS)
    add_dependencies(${target} ${ARG_PAYLOAD_TARGETS})
  endif()
endfunction()

# The product launcher. Without payloads of its own it carries the test payloads of tests/kitlaunch.
set(_payload_targets "")
foreach(kind OLD NEW)
  set(_file "${KITLAUNCH_PAYLOAD_${kind}_WINDOWS}")
  if(_file STREQUAL "")
    string(TOLOWER ${kind} _lower)
    set(_payload_${kind} "${NETUI_WINDOWS_TEST_BIN_DIR}/kitlaunch_test_payload_${_lower}.exe")
    list(APPEND _payload_targets kitlaunch_test_payload_${_lower})
  elseif(NOT EXISTS "${_file}")
    message(FATAL_ERROR "KITLAUNCH_PAYLOAD_${kind}_WINDOWS names a file that does not exist: ${_file}")
  else()
    set(_payload_${kind} "${_file}")
  endif()
endforeach()
kitlaunch_add_launcher(kitlaunch
  OUTPUT_NAME Kitlaunch
  OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
  PAYLOAD_OLD "${_payload_OLD}"
  PAYLOAD_NEW "${_payload_NEW}"
  PAYLOAD_TARGETS ${_payload_targets})
