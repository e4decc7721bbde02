# kiv_module(NAME <name> [DESIGN] SOURCES ... [DEPS ...])
# A static, position-independent piece of a shared library. Tests link the pieces they need;
# KIVQR4 and KIVQR4ds take them whole.
set(KIV_RUNTIME_MODULES "" CACHE INTERNAL "")
set(KIV_DESIGN_MODULES "" CACHE INTERNAL "")
# Other people's test data (real report files, oracle tables); tests skip what is absent.
set(KIV_SHARED_DIR "${PROJECT_SOURCE_DIR}/../shared" CACHE PATH "shared test data folder")
function(kiv_module)
  cmake_parse_arguments(M "DESIGN" "NAME" "SOURCES;DEPS" ${ARGN})
  add_library(${M_NAME} STATIC ${M_SOURCES})
  target_include_directories(${M_NAME} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/KIVQR4>)
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
  if(M_DESIGN)
    set(KIV_DESIGN_MODULES "${KIV_DESIGN_MODULES};${M_NAME}" CACHE INTERNAL "")
  else()
    set(KIV_RUNTIME_MODULES "${KIV_RUNTIME_MODULES};${M_NAME}" CACHE INTERNAL "")
  endif()
endfunction()

# kiv_test(NAME <name> SOURCES ... DEPS ...)
function(kiv_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE
    KIV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KIV_SHARED_DIR="${KIV_SHARED_DIR}")
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# kiv_link_whole(<shared target> <modules...>): every object of the modules goes into the
# shared library, not only those something refers to.
function(kiv_link_whole target)
  set(archives "")
  foreach(m ${ARGN})
    if(m)
      list(APPEND archives $<TARGET_FILE:${m}>)
      target_link_libraries(${target} PRIVATE ${m})
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/KIVQR4>)
  if(archives)
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
  endif()
endfunction()
