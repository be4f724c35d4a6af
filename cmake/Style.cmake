# The style targets, on demand (never part of the build):
#   format         formats the project's own C++ files in place with .clang-format
#   format-check   fails, listing the files that differ from .clang-format
#   tidy           clang-tidy with .clang-tidy over the files in this build's compile_commands.json
# The scripts behind them (scripts/check-format.sh, scripts/check-tidy.sh) also run on their own.
add_custom_target(format
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-format.sh --fix
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Formatting the C++ files with .clang-format"
    VERBATIM USES_TERMINAL)
add_custom_target(format-check
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-format.sh
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Checking the C++ files against .clang-format"
    VERBATIM USES_TERMINAL)
add_custom_target(tidy
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-tidy.sh ${CMAKE_BINARY_DIR}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Running clang-tidy over the build's files"
    VERBATIM USES_TERMINAL)
