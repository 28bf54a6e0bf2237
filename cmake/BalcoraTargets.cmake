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

# One test program per test file (test_<folder>_<file>), so a file being
# written never stops the others from building; each test is registered
# with CTest. The files named in FAULTS (without "_test.cpp") hunt faults:
# their tests carry the CTest label "faults".
function(balcora_tests PREFIX)
  cmake_parse_arguments(ARG "" "" "DEPS;FAULTS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  foreach(_src ${_sources})
    get_filename_component(_stem ${_src} NAME_WE)
    string(REGEX REPLACE "_test$" "" _stem ${_stem})
    set(_name ${PREFIX}_${_stem})
    add_executable(${_name} ${_src})
    target_include_directories(${_name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${_name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${_name} PRIVATE
      BALCORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      BALCORA_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
      BALCORA_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/resources"
      BALCORA_BINARY_DIR="${PROJECT_BINARY_DIR}"
      BALCORA_TOOLS_DIR="${PROJECT_BINARY_DIR}/tools")
    set(_labels "")
    if(_stem IN_LIST ARG_FAULTS)
      set(_labels LABELS faults)
    endif()
    gtest_discover_tests(${_name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${_labels})
  endforeach()
endfunction()
