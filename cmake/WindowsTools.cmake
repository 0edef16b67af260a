# The Windows tools in the normal build: checks for mingw-w64 and Wine, runs the cross build
# (cmake/windows-tools) as an external project, and gives the tests a fresh Wine prefix with a
# persistent wineserver through ctest fixtures.
include_guard(GLOBAL)
include(ExternalProject)

set(_netui_missing "")
foreach(_tool x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres
              wine wineserver wineboot)
  string(MAKE_C_IDENTIFIER "NETUI_TOOL_${_tool}" _var)
  find_program(${_var} ${_tool})
  if(NOT ${_var})
    list(APPEND _netui_missing ${_tool})
  endif()
endforeach()
if(_netui_missing)
  list(JOIN _netui_missing ", " _netui_missing)
  message(FATAL_ERROR
    "The Windows tools (svcpilot.exe, Kitlaunch.exe) need mingw-w64 and Wine, and these are missing: "
    "${_netui_missing}. Install them with scripts/setup, or configure with -DNETUI_BUILD_WINDOWS_TOOLS=OFF.")
endif()

set(KITLAUNCH_PAYLOAD_OLD_WINDOWS "" CACHE FILEPATH "Installer stored in Kitlaunch.exe as resource 129 (Windows before 8); empty: the test payload")
set(KITLAUNCH_PAYLOAD_NEW_WINDOWS "" CACHE FILEPATH "Installer stored in Kitlaunch.exe as resource 130 (Windows 8 and later); empty: the test payload")

# Cache entries, so that the test folders see them too.
set(NETUI_WINDOWS_BUILD_DIR ${CMAKE_BINARY_DIR}/windows-tools CACHE INTERNAL "The cross build's folder")
set(NETUI_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE INTERNAL "The Wine prefix of a test run")
set(NETUI_WINE_RUN ${PROJECT_SOURCE_DIR}/scripts/wine-run CACHE INTERNAL "Runs a program under Wine")

ExternalProject_Add(windows_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/cmake/windows-tools
  BINARY_DIR ${NETUI_WINDOWS_BUILD_DIR}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
    -DCMAKE_BUILD_TYPE=Release
    -DNETUI_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DNETUI_WERROR=${NETUI_WERROR}
    -DKITLAUNCH_PAYLOAD_OLD_WINDOWS=${KITLAUNCH_PAYLOAD_OLD_WINDOWS}
    -DKITLAUNCH_PAYLOAD_NEW_WINDOWS=${KITLAUNCH_PAYLOAD_NEW_WINDOWS}
  INSTALL_COMMAND ""
  BUILD_ALWAYS TRUE)

# One fresh prefix per test run, made once before the first Wine test and its server ended after the last.
if(NETUI_BUILD_TESTS)
  add_test(NAME wine_prefix_setup COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix-setup ${NETUI_WINE_PREFIX})
  add_test(NAME wine_prefix_cleanup COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix-cleanup ${NETUI_WINE_PREFIX})
  set_tests_properties(wine_prefix_setup PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 120 LABELS wine)
  set_tests_properties(wine_prefix_cleanup PROPERTIES FIXTURES_CLEANUP wine_prefix TIMEOUT 60 LABELS wine)
endif()

# netui_add_wine_test(NAME SOURCES ...): a GoogleTest program that drives Windows programs under Wine.
function(netui_add_wine_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  netui_add_test(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} LABELS wine)
  add_dependencies(${name} windows_tools)
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED wine_prefix
    TIMEOUT 240
    ENVIRONMENT "NETUI_TEST_BIN_DIR=${CMAKE_BINARY_DIR}/tests-bin;NETUI_PROGRAM_DIR=${NETUI_PROGRAM_DIR};NETUI_WINDOWS_BUILD_DIR=${NETUI_WINDOWS_BUILD_DIR};NETUI_WINE_PREFIX=${NETUI_WINE_PREFIX};NETUI_WINE_RUN=${NETUI_WINE_RUN};NETUI_WINDRES=${NETUI_TOOL_x86_64_w64_mingw32_windres}")
endfunction()
