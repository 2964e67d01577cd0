# The start-up comparison program: a minimal web engine window showing a page from a plain file.
# Included from src/qt, so it is built only with the Qt reader.
add_executable(minimal_view ${CMAKE_CURRENT_LIST_DIR}/minimal_view.cpp)
target_link_libraries(minimal_view PRIVATE Qt6::Widgets Qt6::WebEngineWidgets)
