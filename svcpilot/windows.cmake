# svcpilot.exe, in the mingw-w64 cross build (cmake/windows-tools).
add_executable(svcpilot
  ${NETUI_SOURCE_DIR}/svcpilot/service_commands.cpp
  ${NETUI_SOURCE_DIR}/svcpilot/command_line.cpp
  ${NETUI_SOURCE_DIR}/svcpilot/win32/win32_service_manager.cpp
  ${NETUI_SOURCE_DIR}/svcpilot/win32/main.cpp)
target_link_options(svcpilot PRIVATE -municode)
target_link_libraries(svcpilot PRIVATE windows_settings advapi32)
