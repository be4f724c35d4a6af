# lumi_add_test(NAME SOURCES files... LIBS libs...)
# One Qt Test program, registered with CTest and run on the offscreen platform, with a home and
# XDG folders of its own (NAME.home beside it in the build folder, emptied at every run).
function(lumi_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/support/own-home.sh
             ${CMAKE_CURRENT_BINARY_DIR}/${name}.home $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LUMI_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;LUMI_SAMPLES=${CMAKE_SOURCE_DIR}/samples"
        TIMEOUT 300)
endfunction()

# The pictures of the documentation: `cmake --build build --target doc-images` draws docs/images
# on demand. Tests never write them; each program named here draws its share when run with
# --doc-images (tests/support/DocImages.h).
add_custom_target(doc-images COMMENT "Drawing the pictures in docs/images")

# lumi_doc_images(TEST [test functions...]): run TEST for the doc-images target; without test
# functions it runs the program's picture class, with them those functions of its tests.
function(lumi_doc_images name)
    add_custom_target(doc-images-${name}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen LUMI_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data
                LUMI_SAMPLES=${CMAKE_SOURCE_DIR}/samples
                $<TARGET_FILE:${name}> --doc-images ${CMAKE_SOURCE_DIR}/docs/images ${ARGN}
        DEPENDS ${name}
        COMMENT "Drawing the pictures of ${name}"
        VERBATIM)
    add_dependencies(doc-images doc-images-${name})
endfunction()
