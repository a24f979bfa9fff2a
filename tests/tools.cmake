# The test and measurement tools that sit beside the tests: moviedump and the fuzz target.
add_executable(moviedump ${CMAKE_CURRENT_SOURCE_DIR}/tools/moviedump.cpp)
target_link_libraries(moviedump PRIVATE model nlohmann_json::nlohmann_json)

if(VORNEL_FUZZ)
    add_executable(load_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/load_fuzzer.cpp)
    target_link_libraries(load_fuzzer PRIVATE model)
    target_compile_options(load_fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_options(load_fuzzer PRIVATE -fsanitize=fuzzer)
endif()
