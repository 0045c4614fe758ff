# The lint of the sources, as targets of the build that the lint preset builds; each
# fails on any finding:
#
# - lint-format: every C and C++ file of src/, tests/ and bench/ is laid out as
#   .clang-format says;
# - lint-tidy: clang-tidy with the repository's .clang-tidy, on every file the build
#   compiles for this machine, one file a step so that the build runs them side by
#   side and runs again only what changed;
# - lint-cppcheck: cppcheck on the same files;
# - lint-shell: shellcheck on every script of .ci/, scripts/ and bench/, the tests
#   that type into the Windows console and run its lab's cases, and the one that
#   starts the desktop entry.
#
# A lint tool that is missing fails its target and says what to install.

file(GLOB_RECURSE lint_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h
  ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.h
  ${PROJECT_SOURCE_DIR}/bench/*.c)
file(GLOB lint_scripts CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/.ci/* ${PROJECT_SOURCE_DIR}/scripts/* ${PROJECT_SOURCE_DIR}/bench/run
  ${PROJECT_SOURCE_DIR}/tests/windows/console_quiz ${PROJECT_SOURCE_DIR}/tests/windows/lab
  ${PROJECT_SOURCE_DIR}/tests/linux/desktop-launch ${PROJECT_SOURCE_DIR}/tests/support/dialogue.sh)

# The command for a target whose tool is missing: it says so and fails.
function(zgjidhe_lint_tool variable program package)
  find_program(${variable} ${program})
  if(NOT ${variable})
    set(${variable} ${CMAKE_COMMAND} -E echo
        "${program} is not installed: apt-get install ${package}" COMMAND false
        PARENT_SCOPE)
  endif()
endfunction()
zgjidhe_lint_tool(CLANG_FORMAT clang-format clang-format)
# clang-tidy runs through run_tidy.cmake, which says what to install when it is missing.
find_program(CLANG_TIDY clang-tidy)
zgjidhe_lint_tool(CPPCHECK cppcheck cppcheck)
zgjidhe_lint_tool(SHELLCHECK shellcheck shellcheck)

add_custom_target(lint-format
  COMMAND ${CLANG_FORMAT} --dry-run -Werror ${lint_sources}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)

add_custom_target(lint-shell
  COMMAND ${SHELLCHECK} -x ${lint_scripts}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)

# The files compiled for this machine; the platform files of other machines, their
# tests and the fuzz target need headers this build does not have.
set(lint_compiled ${lint_sources})
set(lint_headers ${lint_sources})
list(FILTER lint_headers INCLUDE REGEX "\\.h$")
file(GLOB_RECURSE lint_configs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/.clang-tidy
  ${PROJECT_SOURCE_DIR}/tests/.clang-tidy)
list(FILTER lint_compiled INCLUDE REGEX "\\.cpp$")
list(FILTER lint_compiled EXCLUDE REGEX
  "console_(windows|web)(_test)?\\.cpp$|/tests/windows/|_fuzz\\.cpp$")
set(stamps)
foreach(source IN LISTS lint_compiled)
  file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${source})
  set(stamp ${PROJECT_BINARY_DIR}/lint/${name}.tidy)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DCLANG_TIDY=${CLANG_TIDY} -DBUILD=${PROJECT_BINARY_DIR}
      -DSOURCE=${source} -P ${PROJECT_SOURCE_DIR}/cmake/run_tidy.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${source} ${lint_headers} ${lint_configs} ${PROJECT_SOURCE_DIR}/cmake/run_tidy.cmake
    COMMENT "clang-tidy ${name}" VERBATIM)
  list(APPEND stamps ${stamp})
endforeach()
add_custom_target(lint-tidy DEPENDS ${stamps})

# usleep is in every POSIX system the tests run on, and reads plainly in them.
add_custom_target(lint-cppcheck
  COMMAND ${CPPCHECK} --project=${PROJECT_BINARY_DIR}/compile_commands.json
    --library=googletest --library=posix --std=c++17
    --enable=warning,performance,portability,style --inline-suppr
    --suppress=missingIncludeSystem --suppress=useStlAlgorithm
    --suppress=usleepCalled:${PROJECT_SOURCE_DIR}/tests/*
    --error-exitcode=1 --quiet
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)

add_custom_target(lint DEPENDS lint-format lint-tidy lint-cppcheck lint-shell)
