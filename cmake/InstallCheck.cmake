# Installs the build into a scratch prefix and checks that what a user runs is there: the board
# and hy3tool on the PATH folder, the sample routes, the desktop entry and the documentation.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P InstallCheck.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path bin/LB-120 bin/hy3tool lib/lb-120/lumi_media.so share/lb-120/samples/12.hy3 share/lb-120/samples/12tp.csv
             share/lb-120/samples/40.hy3 share/lb-120/samples/7.hy3 share/applications/lb-120.desktop
             share/doc/lb-120/README.md share/doc/lb-120/gtfs.md)
    if(NOT EXISTS "${PREFIX}/${path}")
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()
# The installed tool runs and reads the installed samples.
execute_process(COMMAND "${PREFIX}/bin/hy3tool" dump "${PREFIX}/share/lb-120/samples/12.hy3"
                RESULT_VARIABLE result OUTPUT_VARIABLE csv)
if(NOT result EQUAL 0 OR NOT csv MATCHES "^停留所名,整理券番号,運賃1")
    message(FATAL_ERROR "installed hy3tool dump failed (${result}): ${csv}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
