# Shared helpers for the project's CMake files.

# Every folder below DIR that has a CMakeLists.txt is added (such folders must not add their own
# subfolders).
function(dravik_add_subfolders DIR)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(f ${lists})
    get_filename_component(d ${f} DIRECTORY)
    add_subdirectory(${d})
  endforeach()
endfunction()

# What the sanitizers of a test run are told: leaks of system libraries' caches are silenced,
# undefined behaviour stops the run. GCC 12's runtime takes a dynamic TLS block that happens to
# start 16 bytes into a page for one with a pre-2.25 glibc header and reads a range from before it,
# and the leak check's tracer then dies at exit ("Tracer caught signal 11") in a process that
# dlopens libraries with thread-local data (libcurl and what it brings): its __tls_get_addr
# interceptor stays off.
set(DRAVIK_SANITIZER_ENV "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0")

# dravik_test(NAME name SOURCES a.cpp b.cpp LIBS lib... [CASES case...])
# One GoogleTest program, run by CTest headless with silent audio and the sanitizer options. A test of
# the game's code (LIBS naming platform or a library above it) also links the test harness
# (platform_testing).
# With CASES, each listed test case (the part after the suite's dot) is a CTest test of its own,
# name.case, so that long cases run in parallel; name.others runs every case not listed.
function(dravik_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;CASES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  foreach(lib platform dravik_core dravik_main_lib dravik_launcher_lib dravik_player)
    if(lib IN_LIST T_LIBS)
      target_link_libraries(${T_NAME} PRIVATE platform_testing)
      break()
    endif()
  endforeach()
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set(tests ${T_NAME})
  if(T_CASES)
    set(tests)
    set(listed)
    foreach(c ${T_CASES})
      add_test(NAME ${T_NAME}.${c} COMMAND ${T_NAME} --gtest_filter=*.${c} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
      list(APPEND tests ${T_NAME}.${c})
      list(APPEND listed "*.${c}")
    endforeach()
    list(JOIN listed ":" listed)
    add_test(NAME ${T_NAME}.others COMMAND ${T_NAME} --gtest_filter=-${listed} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    list(APPEND tests ${T_NAME}.others)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
  set_tests_properties(${tests} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT
    "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;DRAVIK_BUILD_DIR=${CMAKE_BINARY_DIR};DRAVIK_SOURCE_DIR=${CMAKE_SOURCE_DIR};${DRAVIK_SANITIZER_ENV}")
endfunction()

# dravik_fuzz_replay(TARGET [SOURCES extra.cpp...] [LIBS lib...])
# The harness fuzz/fuzz_TARGET.cpp linked with the plain replay driver (fuzz/replay.cpp) as
# fuzz_replay_TARGET, and a CTest of the same name that replays fuzz/corpus/TARGET (and
# fuzz/seeds/TARGET, if any) through it once.
# Every harness links the game's libraries (and SDL2_ttf, which the text harness starts); LIBS adds more.
function(dravik_fuzz_replay TARGET)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  set(name fuzz_replay_${TARGET})
  add_executable(${name} ${CMAKE_SOURCE_DIR}/fuzz/replay.cpp ${CMAKE_SOURCE_DIR}/fuzz/fuzz_${TARGET}.cpp ${F_SOURCES})
  target_link_libraries(${name} PRIVATE dravik_main_lib dravik_launcher_lib dravik_core platform platform_testing PkgConfig::SDL2_TTF
    ${F_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src/core
    ${CMAKE_SOURCE_DIR}/src/main ${CMAKE_SOURCE_DIR}/src/launcher)
  # The corpus and the hand-made seeds (with the reproducers of faults found), those that exist;
  # with neither the test fails, naming the corpus folder.
  set(inputs)
  foreach(dir corpus seeds)
    if(EXISTS ${CMAKE_SOURCE_DIR}/fuzz/${dir}/${TARGET})
      list(APPEND inputs ${CMAKE_SOURCE_DIR}/fuzz/${dir}/${TARGET})
    endif()
  endforeach()
  if(NOT inputs)
    set(inputs ${CMAKE_SOURCE_DIR}/fuzz/corpus/${TARGET})
  endif()
  add_test(NAME ${name} COMMAND ${name} ${inputs} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES TIMEOUT 120 ENVIRONMENT
    "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;${DRAVIK_SANITIZER_ENV}")
endfunction()
