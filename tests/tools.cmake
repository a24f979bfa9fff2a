# The test and measurement tools that sit beside the tests: moviedump and the fuzz target.
add_executable(moviedump ${CMAKE_CURRENT_SOURCE_DIR}/tools/moviedump.cpp)
target_link_libraries(moviedump PRIVATE fla nlohmann_json::nlohmann_json)
target_include_directories(moviedump PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

if(VORNEL_FUZZ)
    function(vornel_fuzzer name)
        add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${name}.cpp)
        target_link_libraries(${name} PRIVATE ${ARGN})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    endfunction()
    vornel_fuzzer(load_fuzzer model)
    vornel_fuzzer(fla_fuzzer fla)
    # The stage's drawing knows no toolkit: its own sources, without the viewer library and Qt.
    vornel_fuzzer(draw_fuzzer model)
    target_sources(draw_fuzzer PRIVATE
                   ${CMAKE_SOURCE_DIR}/app/stage/StageRenderer.cpp ${CMAKE_SOURCE_DIR}/app/stage/StageText.cpp
                   ${CMAKE_SOURCE_DIR}/app/stage/StageColorTransform.cpp ${CMAKE_SOURCE_DIR}/app/stage/GradientImage.cpp
                   ${CMAKE_SOURCE_DIR}/app/stage/MorphInterpolation.cpp ${CMAKE_SOURCE_DIR}/app/stage/RecordingCanvas.cpp)
endif()

# The tool itself: a whole movie dumps with its scripts, and a file that holds no movie gives a line that says so.
add_test(NAME moviedump.reads_a_movie COMMAND moviedump --scripts ${CORPUS_DIR}/movies/squares/main.swf)
set_tests_properties(moviedump.reads_a_movie PROPERTIES PASS_REGULAR_EXPRESSION "\"ok\":true.*\"scripts\":\\[")
add_test(NAME moviedump.reports_a_file_without_movie COMMAND moviedump ${CORPUS_DIR}/README.md)
set_tests_properties(moviedump.reports_a_file_without_movie PROPERTIES PASS_REGULAR_EXPRESSION
                     "\"error\":\"no movie found in the file\".*\"ok\":false")

# The library's exports: the video stream of ID 0 and the G.711 sound, each under its ID.
add_test(NAME moviedump.exports_library_assets
         COMMAND moviedump --assets-dir ${CMAKE_CURRENT_BINARY_DIR}/assets
                 ${CORPUS_DIR}/players/visual/video/vp6_dispsize/test.swf ${CORPUS_DIR}/players/audio/g711_event_alaw/test.swf)
set_tests_properties(moviedump.exports_library_assets PROPERTIES PASS_REGULAR_EXPRESSION
                     "\"assets\":\\[\"[^\"]*assets/0/0.flv\"\\].*\"assets\":\\[\"[^\"]*assets/1/1.aiff\"\\]")

# framedump: one frame of a movie through the stage's drawing, into a PNG.
add_executable(framedump ${CMAKE_CURRENT_SOURCE_DIR}/tools/framedump.cpp)
target_link_libraries(framedump PRIVATE viewer)
# Each writes a picture of the movie's size, 550 x 400 (the PNG header holds the size at offset 16).
foreach(movie simple_shapes/masks simple_shapes/gradients/radial)
    string(REPLACE "/" "_" name ${movie})
    add_test(NAME framedump.${name}
             COMMAND ${CMAKE_COMMAND} -DFRAMEDUMP=$<TARGET_FILE:framedump> -DMOVIE=${CORPUS_DIR}/players/visual/${movie}/test.swf
                     -DOUT=${CMAKE_CURRENT_BINARY_DIR}/framedump-${name}.png -P ${CMAKE_CURRENT_SOURCE_DIR}/tools/framedump_check.cmake)
endforeach()
# An FLA export of a whole movie is written and named on the movie's line.
add_test(NAME moviedump.exports_an_fla COMMAND moviedump --fla ${CMAKE_CURRENT_BINARY_DIR}/squares.fla --fla-version 7
         ${CORPUS_DIR}/movies/squares/main.swf)
set_tests_properties(moviedump.exports_an_fla PROPERTIES PASS_REGULAR_EXPRESSION "\"fla\":\"[^\"]*squares.fla\"")
