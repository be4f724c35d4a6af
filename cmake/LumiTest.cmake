# lumi_add_test(NAME SOURCES files... LIBS libs...)
# One Qt Test program, registered with CTest and run on the offscreen platform.
function(lumi_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LUMI_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;LUMI_SAMPLES=${CMAKE_SOURCE_DIR}/samples"
        TIMEOUT 300)
endfunction()
