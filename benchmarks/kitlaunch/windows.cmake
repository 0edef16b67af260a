# The payload-write benchmark (cross build, not built by default): the launcher's WriteResourceToFile
# around a 32 MB payload. Run it with benchmarks/kitlaunch/run.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(_bench_out ${CMAKE_BINARY_DIR}/benchmarks/kitlaunch)
set(KITLAUNCH_BENCH_PAYLOAD ${_bench_out}/payload32.bin)
add_custom_command(OUTPUT ${KITLAUNCH_BENCH_PAYLOAD}
  COMMAND Python3::Interpreter -c "import random,sys; random.seed(32); open(sys.argv[1],'wb').write(random.randbytes(32<<20))" ${KITLAUNCH_BENCH_PAYLOAD}
  COMMENT "32 MB benchmark payload"
  VERBATIM)
file(GENERATE OUTPUT ${_bench_out}/payload32.rc CONTENT "LANGUAGE 0, 0\n130 BIN \"${KITLAUNCH_BENCH_PAYLOAD}\"\n")
set_source_files_properties(${_bench_out}/payload32.rc PROPERTIES OBJECT_DEPENDS ${KITLAUNCH_BENCH_PAYLOAD})

add_executable(kitlaunch_payload_write_bench EXCLUDE_FROM_ALL
  ${NETUI_SOURCE_DIR}/benchmarks/kitlaunch/payload_write_bench.cpp ${_bench_out}/payload32.rc)
target_link_libraries(kitlaunch_payload_write_bench PRIVATE kitlaunch_core)
set_target_properties(kitlaunch_payload_write_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_bench_out})
