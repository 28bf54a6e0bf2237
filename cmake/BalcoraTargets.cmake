# One library per source folder: every .cpp in the folder belongs to it, so
# adding a file needs no edit here.
function(balcora_library NAME)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(_sources)
    add_library(${NAME} STATIC ${_sources})
    target_link_libraries(${NAME} PUBLIC ${ARG_DEPS})
  else()
    add_library(${NAME} INTERFACE)
    target_link_libraries(${NAME} INTERFACE ${ARG_DEPS})
  endif()
  if(_sources)
    target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  else()
    target_include_directories(${NAME} INTERFACE ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

# One test program per tests/ folder, each test registered with CTest.
function(balcora_tests NAME)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT _sources)
    return()
  endif()
  add_executable(${NAME} ${_sources})
  target_link_libraries(${NAME} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${NAME} PRIVATE
    BALCORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    BALCORA_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared"
    BALCORA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
