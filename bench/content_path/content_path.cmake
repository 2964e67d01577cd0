# The content path beside plain files in the real web engine (bench/content_path/run.sh).
# Included from src/qt, so it is built only with the Qt reader.
add_executable(content_path_bench ${CMAKE_CURRENT_LIST_DIR}/content_path_bench.cpp)
target_link_libraries(content_path_bench PRIVATE folivra_qt Qt6::Test)
target_include_directories(content_path_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
