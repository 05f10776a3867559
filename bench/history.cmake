# bench_history: appending to the history, saving and opening waveform files
# (3 and 999 frames), beside a ring of whole frame images and a file written
# and read as one 641,784,008-byte block.
add_executable(bench_history ${CMAKE_CURRENT_LIST_DIR}/history_bench.cpp)
target_link_libraries(bench_history PRIVATE orv_history orv_demo benchmark::benchmark)
