# Every benchmark runs once under CTest as a smoke check: one short iteration. They run
# from the Release programs of PLUMORA_BENCH_DIR when it is set (scripts/test builds them
# beside the program), so that the sanitized test tree neither builds them again nor
# waits for their large evenings to be made under the sanitizers.
set(PLUMORA_BENCH_DIR "" CACHE PATH
    "Folder of Release benchmark programs whose smoke runs this tree registers; empty: this tree's own")

# The sweep of the simulator grid takes a while even in Release: its smoke run takes
# one small configuration.
set(smoke_args_simulation_sweep_bench --benchmark_filter=participants:8/courts:20)
# The storage benchmarks build a history of 10 000 games; their smoke runs take the
# history of 100, and the players' board follows the operator without a history.
set(smoke_args_storage_bench "--benchmark_filter=games:100(/|$)")
set(smoke_args_live_follow_bench "--benchmark_filter=Change/0/")

file(GLOB bench_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/bench/*.cpp)
foreach(source ${bench_sources})
  get_filename_component(name ${source} NAME_WE)
  if(PLUMORA_BENCH_DIR)
    set(program ${PLUMORA_BENCH_DIR}/${name})
  elseif(TARGET ${name})
    set(program $<TARGET_FILE:${name}>)
  else()
    continue()
  endif()
  add_test(NAME bench.${name} COMMAND ${program} --benchmark_min_time=0 ${smoke_args_${name}})
  set_tests_properties(bench.${name} PROPERTIES LABELS bench)
endforeach()
