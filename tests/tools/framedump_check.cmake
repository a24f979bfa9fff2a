# Runs framedump on frame 1 of MOVIE and checks that OUT is a 550 x 400 PNG.
execute_process(COMMAND ${FRAMEDUMP} ${MOVIE} 1 ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "framedump failed: ${result}")
endif()
file(READ ${OUT} header OFFSET 16 LIMIT 8 HEX)
if(NOT header STREQUAL "0000022600000190")
    message(FATAL_ERROR "picture size is not 550 x 400: ${header}")
endif()
