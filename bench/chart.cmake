# bench_chart: a full repaint of the chart (four traces of 20 001 points,
# 1920 x 1080, into an image) through the per-column reduction, fresh and
# cached, beside a naive polyline of every point.  Needs Qt.
if(ORV_WITH_QT AND TARGET orv_display_ui)
  add_executable(bench_chart ${CMAKE_CURRENT_LIST_DIR}/chart_bench.cpp)
  target_link_libraries(bench_chart PRIVATE orv_display_ui benchmark::benchmark)
endif()
