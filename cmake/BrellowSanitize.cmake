# BRELLOW_SANITIZE builds every target with the sanitizers it lists, e.g.
# -DBRELLOW_SANITIZE="address;undefined" or -DBRELLOW_SANITIZE=thread.
# Undefined behaviour ends the program as an address error does, so that a
# finding in a helper or tool a test starts fails the test even when the test
# hands its child an environment of its own (no UBSAN_OPTIONS).
set(BRELLOW_SANITIZE "" CACHE STRING "Sanitizers for every target: address;undefined, or thread (empty: none)")
if(BRELLOW_SANITIZE)
  if("thread" IN_LIST BRELLOW_SANITIZE AND "address" IN_LIST BRELLOW_SANITIZE)
    message(FATAL_ERROR "BRELLOW_SANITIZE: thread and address cannot be combined")
  endif()
  list(JOIN BRELLOW_SANITIZE "," brellow_sanitizers)
  add_compile_options(-fsanitize=${brellow_sanitizers} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${brellow_sanitizers})
  if("undefined" IN_LIST BRELLOW_SANITIZE)
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
  message(STATUS "Sanitizers: ${brellow_sanitizers}")
endif()

# BRELLOW_FUZZ makes the fuzz targets of tests/fuzz libFuzzer programs and
# gives every target the coverage they steer by; clang only (a build with
# another compiler replays the seed corpora with a driver of its own).
option(BRELLOW_FUZZ "Build the fuzz targets with libFuzzer (needs clang)" OFF)
set(BRELLOW_LIBFUZZER OFF)
if(BRELLOW_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "BRELLOW_FUZZ needs clang: CC=clang CXX=clang++ cmake -DBRELLOW_FUZZ=ON ...")
  endif()
  set(BRELLOW_LIBFUZZER ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
