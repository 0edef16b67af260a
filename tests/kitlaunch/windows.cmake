# The Windows programs of the launcher's Wine tests (cross build): the two test payloads, a child
# process a payload can leave behind, the runner that starts the launcher as its debugger, and the
# launcher built around the test payloads.
set(_tests_dir ${NETUI_SOURCE_DIR}/tests/kitlaunch/wine)
set(_tests_out ${NETUI_WINDOWS_TEST_BIN_DIR})

foreach(kind old new)
  add_executable(kitlaunch_test_payload_${kind} ${_tests_dir}/test_payload.cpp)
  target_link_libraries(kitlaunch_test_payload_${kind} PRIVATE windows_settings)
  set_target_properties(kitlaunch_test_payload_${kind} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_tests_out})
endforeach()
target_compile_definitions(kitlaunch_test_payload_old PRIVATE KITLAUNCH_PAYLOAD_ID=129)
target_compile_definitions(kitlaunch_test_payload_new PRIVATE KITLAUNCH_PAYLOAD_ID=130)

add_executable(kitlaunch_test_child ${_tests_dir}/test_child.cpp)
add_executable(kitlaunch_launch_runner ${_tests_dir}/launch_runner.cpp)
foreach(target kitlaunch_test_child kitlaunch_launch_runner)
  target_link_libraries(${target} PRIVATE windows_settings)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_tests_out})
endforeach()

kitlaunch_add_launcher(kitlaunch_under_test
  OUTPUT_NAME Kitlaunch
  OUTPUT_DIRECTORY ${_tests_out}
  PAYLOAD_OLD "${_tests_out}/kitlaunch_test_payload_old.exe"
  PAYLOAD_NEW "${_tests_out}/kitlaunch_test_payload_new.exe"
  PAYLOAD_TARGETS kitlaunch_test_payload_old kitlaunch_test_payload_new)
