# The Windows programs of svcpilot's Wine tests (cross build): a test service and the set-up helper.
add_executable(svcpilot_test_service ${NETUI_SOURCE_DIR}/tests/svcpilot/wine/test_service.cpp)
add_executable(svcpilot_service_admin ${NETUI_SOURCE_DIR}/tests/svcpilot/wine/service_admin.cpp)
foreach(target svcpilot_test_service svcpilot_service_admin)
  target_link_options(${target} PRIVATE -municode)
  target_link_libraries(${target} PRIVATE windows_settings advapi32)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${NETUI_WINDOWS_TEST_BIN_DIR})
endforeach()
