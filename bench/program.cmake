# bench_program: records per second drawn by the running program (the real
# window logic and main window, offscreen, against the in-process simulator)
# beside orvento-cli's capture code taking the same records over the link
# alone; CPU time per record outside the link.  Needs Qt.
if(ORV_WITH_QT AND TARGET orv_shell_ui AND TARGET orv_acquisition AND TARGET orv_simulator AND TARGET orv_cli
   AND EXISTS ${CMAKE_SOURCE_DIR}/acquisition/ScopeForm.h)
  add_executable(bench_program ${CMAKE_CURRENT_LIST_DIR}/program_bench.cpp ${CMAKE_SOURCE_DIR}/shell/ui/WindowLogic.cpp)
  # The simulator names its input signals `signals`, a Qt keyword.
  target_compile_definitions(bench_program PRIVATE ORV_HAVE_SCOPE_FORM QT_NO_KEYWORDS)
  target_link_libraries(bench_program PRIVATE orv_shell_ui orv_acquisition orv_simulator orv_cli
                                              benchmark::benchmark Threads::Threads)
endif()
