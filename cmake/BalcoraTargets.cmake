# Libraries are declared once, in the top-level CMakeLists.txt, each with its
# source folder and the libraries it may use. Every .cpp of the folder (and
# of its sub-folders) belongs to it, so adding a file needs no edit here; a
# sub-folder declared as a library of its own (platform/report inside
# platform) belongs to that one instead.
# Headers are included by their path from the repository root
# ("engine/core/os/os_files.h").
#
# Each library has an include root of its own under the build folder that
# holds links to its source folder and nothing else, and exposes that root:
# a target sees the headers of the libraries it links and no others, so an
# include against the declared direction fails to build.

set(BALCORA_INCLUDE_ROOTS "${PROJECT_BINARY_DIR}/include")

# Links FOLDER into ROOT, leaving out the folders named after it (the
# sub-folders of other libraries): a folder that holds one of them is made
# as a real folder whose other entries are links.
function(_balcora_link_folder ROOT FOLDER)
  set(_inside)
  foreach(_hidden ${ARGN})
    string(FIND "${_hidden}" "${FOLDER}/" _at)
    if(_at EQUAL 0)
      list(APPEND _inside "${_hidden}")
    endif()
  endforeach()
  if(NOT _inside)
    get_filename_component(_parent "${ROOT}/${FOLDER}" DIRECTORY)
    file(MAKE_DIRECTORY "${_parent}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${FOLDER}" "${ROOT}/${FOLDER}" SYMBOLIC)
    return()
  endif()
  file(MAKE_DIRECTORY "${ROOT}/${FOLDER}")
  file(GLOB _entries RELATIVE "${PROJECT_SOURCE_DIR}/${FOLDER}" LIST_DIRECTORIES true
       "${PROJECT_SOURCE_DIR}/${FOLDER}/*")
  foreach(_entry ${_entries})
    if(NOT "${FOLDER}/${_entry}" IN_LIST _inside)
      _balcora_link_folder("${ROOT}" "${FOLDER}/${_entry}" ${_inside})
    endif()
  endforeach()
endfunction()

# The library folders that lie inside FOLDER.
function(_balcora_inner_folders OUT FOLDER)
  get_property(_folders GLOBAL PROPERTY BALCORA_LIBRARY_FOLDERS)
  set(_inner)
  foreach(_other ${_folders})
    string(FIND "${_other}" "${FOLDER}/" _at)
    if(_at EQUAL 0)
      list(APPEND _inner "${_other}")
    endif()
  endforeach()
  set(${OUT} ${_inner} PARENT_SCOPE)
endfunction()

# OUT = a fresh include root NAME that shows only the given folders, less
# the folders of the libraries declared inside them.
function(balcora_include_root OUT NAME)
  set(_root "${BALCORA_INCLUDE_ROOTS}/${NAME}")
  file(REMOVE_RECURSE "${_root}")  # links are removed, never followed
  foreach(_folder ${ARGN})
    _balcora_inner_folders(_inner "${_folder}")
    _balcora_link_folder("${_root}" "${_folder}" ${_inner})
  endforeach()
  set(${OUT} "${_root}" PARENT_SCOPE)
endfunction()

# Unity builds: the sources of a target are compiled in batches of up to
# BALCORA_UNITY_BATCH files that share one parse of their headers (most of
# a file's compile time). In one batch, a function of file scope (an
# anonymous namespace's, a static one) would overload or clash with another
# file's of the same name and change which one a call reaches without a
# word, so no batch holds two files that define the same name of file
# scope, nor a file that calls a function of that name that another file
# of the batch defines: a file goes into the first batch it shares none of
# these with. A file with a using-directive of file scope is compiled on
# its own. The files of BALCORA_UNITY_ALONE (paths from the repository root)
# are compiled on their own: they clash with others in ways the names do
# not show.
function(balcora_unity TARGET)
  if(BALCORA_UNITY_BUILD)
    set_property(GLOBAL APPEND PROPERTY BALCORA_UNITY_TARGETS ${TARGET})
  endif()
endfunction()

# Makes the batches of every target balcora_unity named, once all are
# declared (a library gives up the sources of one declared inside its
# folder after its own declaration).
function(balcora_unity_batches)
  get_property(_targets GLOBAL PROPERTY BALCORA_UNITY_TARGETS)
  foreach(_target ${_targets})
    _balcora_unity_batches(${_target})
  endforeach()
endfunction()

function(_balcora_unity_batches TARGET)
  get_target_property(_sources ${TARGET} SOURCES)
  set(_groups 0)
  foreach(_src ${_sources})
    if(NOT _src MATCHES "\\.cpp$" OR NOT EXISTS "${_src}")
      continue()
    endif()
    file(RELATIVE_PATH _rel "${PROJECT_SOURCE_DIR}" "${_src}")
    # Generated sources are compiled on their own.
    string(FIND "${_src}" "${PROJECT_BINARY_DIR}/" _generated)
    if(_rel IN_LIST BALCORA_UNITY_ALONE OR _rel MATCHES "^\\.\\." OR _generated EQUAL 0)
      continue()
    endif()
    _balcora_file_scope_names(_names _calls _declared "${_src}")
    file(READ "${_src}" _text)
    # A using-directive of file scope would reach into the files after it.
    if(_text MATCHES "\nusing namespace ([^s]|s[^t]|st[^d])")
      continue()
    endif()
    set(_chosen "")
    set(_g 1)
    while(_g LESS_EQUAL _groups AND NOT _chosen)
      if(_count_${_g} LESS BALCORA_UNITY_BATCH)
        set(_chosen ${_g})
        foreach(_name ${_names} ${_declared})
          if(_name IN_LIST _names_${_g})
            set(_chosen "")
            break()
          endif()
        endforeach()
        foreach(_name ${_names})
          if(_name IN_LIST _declared_${_g})
            set(_chosen "")
            break()
          endif()
        endforeach()
        # Neither its functions may be called in the others' text nor
        # theirs in its own.
        if(_chosen AND (_calls OR _calls_${_g}))
          list(JOIN _calls "|" _mine)
          list(JOIN _calls_${_g} "|" _theirs)
          if((_mine AND _text_${_g} MATCHES "(^|[^A-Za-z0-9_.>])(${_mine}) *\\(") OR
             (_theirs AND _text MATCHES "(^|[^A-Za-z0-9_.>])(${_theirs}) *\\("))
            set(_chosen "")
          endif()
        endif()
      endif()
      math(EXPR _g "${_g} + 1")
    endwhile()
    if(NOT _chosen)
      math(EXPR _groups "${_groups} + 1")
      set(_chosen ${_groups})
      set(_count_${_chosen} 0)
      set(_names_${_chosen})
      set(_calls_${_chosen})
      set(_declared_${_chosen})
      set(_text_${_chosen})
    endif()
    list(APPEND _declared_${_chosen} ${_declared})
    list(APPEND _calls_${_chosen} ${_calls})
    string(APPEND _text_${_chosen} "${_text}")
    math(EXPR _count_${_chosen} "${_count_${_chosen}} + 1")
    list(APPEND _names_${_chosen} ${_names})
    list(APPEND _members_${_chosen} "${_src}")
  endforeach()
  # Each batch is a source of the build folder that includes its files by
  # their path from the repository root, through the include roots: the
  # compiler cache then finds a batch compiled in another checkout.
  set(_folder "${PROJECT_BINARY_DIR}/unity/${TARGET}")
  foreach(_g RANGE 1 ${_groups})
    list(LENGTH _members_${_g} _count)
    if(_g EQUAL 0 OR _count LESS 2)
      continue()
    endif()
    set(_text "/* Generated by the build: a unity batch of ${TARGET}. */\n")
    foreach(_src ${_members_${_g}})
      file(RELATIVE_PATH _rel "${PROJECT_SOURCE_DIR}" "${_src}")
      string(APPEND _text "#include \"${_rel}\"\n")
    endforeach()
    set(_batch "${_folder}/batch${_g}.cpp")
    file(WRITE "${_batch}.new" "${_text}")
    configure_file("${_batch}.new" "${_batch}" COPYONLY)
    file(REMOVE "${_batch}.new")
    set_source_files_properties(${_members_${_g}} TARGET_DIRECTORY ${TARGET}
                                PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${TARGET} PRIVATE "${_batch}")
  endforeach()
endfunction()

# NAMES = the names FILE defines at file scope, as far as its lines that
# start in the first column show them: functions, types and constants
# (members defined out of line, declarations and macros are left out);
# FUNCTIONS = those of them that are functions; DECLARED = the names its
# using-declarations bring in.
function(_balcora_file_scope_names NAMES FUNCTIONS DECLARED FILE)
  file(STRINGS "${FILE}" _lines REGEX "^[A-Za-z_[]")
  set(_names)
  set(_functions)
  set(_declared)
  foreach(_line IN LISTS _lines)
    set(_name)
    set(_function FALSE)
    string(REGEX REPLACE "^(\\[\\[[^]]*\\]\\] *)+" "" _line "${_line}")
    if(_line MATCHES "^(namespace|using namespace|extern \"C\"|template *<[^>]*> *$)")
      continue()
    elseif(_line MATCHES "^(struct|class|union|enum|enum class) +([A-Za-z_][A-Za-z_0-9]*)")
      set(_name ${CMAKE_MATCH_2})
    elseif(_line MATCHES "^using +([A-Za-z_][A-Za-z_0-9]*) *=")
      set(_name ${CMAKE_MATCH_1})
    elseif(_line MATCHES "^using +[A-Za-z_0-9:]*::([A-Za-z_][A-Za-z_0-9]*)")
      # Two files may declare the same name this way; only a definition of
      # it elsewhere clashes.
      list(APPEND _declared ${CMAKE_MATCH_1})
    elseif(_line MATCHES "^[^=(]*[ *&]([A-Za-z_][A-Za-z_0-9]*) *\\(")
      set(_name ${CMAKE_MATCH_1})
      set(_function TRUE)
      # A member defined out of line, or a declaration.
      if(_line MATCHES "^[^(]*::[A-Za-z_0-9~]* *\\(" OR
         (_line MATCHES "\\) *(noexcept *)?;? *$" AND NOT _line MATCHES "{"))
        set(_name)
      endif()
    elseif(_line MATCHES "^[^(=]*[ *&]([A-Za-z_][A-Za-z_0-9]*) *(=|\\[|{)")
      set(_name ${CMAKE_MATCH_1})
    endif()
    if(_name AND NOT _name MATCHES "^[A-Z0-9_]+$")
      list(APPEND _names ${_name})
      if(_function)
        list(APPEND _functions ${_name})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _names)
  list(REMOVE_DUPLICATES _functions)
  set(${NAMES} ${_names} PARENT_SCOPE)
  set(${FUNCTIONS} ${_functions} PARENT_SCOPE)
  set(${DECLARED} ${_declared} PARENT_SCOPE)
endfunction()

# balcora_library(NAME FOLDER [DEPS library...])
function(balcora_library NAME)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  list(LENGTH ARG_UNPARSED_ARGUMENTS _count)
  if(NOT _count EQUAL 1 OR NOT CMAKE_CURRENT_SOURCE_DIR STREQUAL PROJECT_SOURCE_DIR)
    message(FATAL_ERROR "balcora_library(${NAME} ...): declare the library in the top-level "
                        "CMakeLists.txt as balcora_library(${NAME} <folder> DEPS <libraries>)")
  endif()
  set(_folder ${ARG_UNPARSED_ARGUMENTS})
  if(NOT IS_DIRECTORY "${PROJECT_SOURCE_DIR}/${_folder}")
    message(FATAL_ERROR "balcora_library(${NAME}): no folder ${_folder}")
  endif()
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${_folder}/*.cpp")
  _balcora_inner_folders(_inner "${_folder}")
  foreach(_other ${_inner})
    list(FILTER _sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${_other}/")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY BALCORA_LIBRARY_FOLDERS "${_folder}")
  # A library declared earlier whose folder holds this one gives up its
  # sources and its view of them.
  get_property(_libraries GLOBAL PROPERTY BALCORA_LIBRARIES)
  foreach(_outer ${_libraries})
    get_property(_outer_folder GLOBAL PROPERTY BALCORA_LIBRARY_FOLDER_${_outer})
    string(FIND "${_folder}" "${_outer_folder}/" _at)
    if(NOT _at EQUAL 0)
      continue()
    endif()
    get_target_property(_type ${_outer} TYPE)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_outer_sources ${_outer} SOURCES)
      list(FILTER _outer_sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${_folder}/")
      set_property(TARGET ${_outer} PROPERTY SOURCES ${_outer_sources})
    endif()
    balcora_include_root(_ignored ${_outer} "${_outer_folder}")
  endforeach()
  balcora_include_root(_root ${NAME} ${_folder})
  if(_sources)
    add_library(${NAME} STATIC ${_sources})
    target_link_libraries(${NAME} PUBLIC ${ARG_DEPS})
    target_include_directories(${NAME} PUBLIC "${_root}")
    balcora_unity(${NAME})
  else()
    add_library(${NAME} INTERFACE)
    target_link_libraries(${NAME} INTERFACE ${ARG_DEPS})
    target_include_directories(${NAME} INTERFACE "${_root}")
  endif()
  set_property(GLOBAL APPEND PROPERTY BALCORA_LIBRARIES ${NAME})
  set_property(GLOBAL PROPERTY BALCORA_LIBRARY_FOLDER_${NAME} "${_folder}")
  set_property(GLOBAL PROPERTY BALCORA_LIBRARY_ROOT_${NAME} "${_root}")
  set_property(GLOBAL PROPERTY BALCORA_LIBRARY_DEPS_${NAME} ${ARG_DEPS})
endfunction()

# balcora_group(NAME DEPS library...): one name for several libraries
# (everything of engine/core, say), with no headers of its own.
function(balcora_group NAME)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_library(${NAME} INTERFACE)
  target_link_libraries(${NAME} INTERFACE ${ARG_DEPS})
  set_property(GLOBAL PROPERTY BALCORA_LIBRARY_DEPS_${NAME} ${ARG_DEPS})
endfunction()

# OUT = the include roots a target linking LIBRARY sees.
function(balcora_visible_roots OUT LIBRARY)
  set(_roots)
  set(_pending ${LIBRARY})
  set(_seen)
  while(_pending)
    list(POP_FRONT _pending _lib)
    if(_lib IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_lib})
    get_property(_root GLOBAL PROPERTY BALCORA_LIBRARY_ROOT_${_lib})
    if(_root)
      list(APPEND _roots "${_root}")
    endif()
    get_property(_deps GLOBAL PROPERTY BALCORA_LIBRARY_DEPS_${_lib})
    list(APPEND _pending ${_deps})
  endwhile()
  set(${OUT} ${_roots} PARENT_SCOPE)
endfunction()

# Every source file under the given top folders belongs to a declared
# library: a file left outside one (a new folder, or a file at the old place
# of a folder that was split) is named here instead of being left unbuilt.
function(balcora_check_every_source_is_built)
  get_property(_folders GLOBAL PROPERTY BALCORA_LIBRARY_FOLDERS)
  set(_orphans)
  foreach(_top ${ARGN})
    file(GLOB_RECURSE _files RELATIVE "${PROJECT_SOURCE_DIR}" CONFIGURE_DEPENDS
         "${PROJECT_SOURCE_DIR}/${_top}/*.cpp" "${PROJECT_SOURCE_DIR}/${_top}/*.h")
    foreach(_file ${_files})
      set(_owned FALSE)
      foreach(_folder ${_folders})
        string(FIND "${_file}" "${_folder}/" _at)
        if(_at EQUAL 0)
          set(_owned TRUE)
          break()
        endif()
      endforeach()
      if(NOT _owned)
        list(APPEND _orphans "${_file}")
      endif()
    endforeach()
  endforeach()
  if(_orphans)
    list(JOIN _orphans "\n  " _list)
    message(FATAL_ERROR "These files belong to no library folder declared in CMakeLists.txt "
                        "(move each into the folder of its layer):\n  ${_list}")
  endif()
endfunction()

# Shows that the layering holds: a source of LOWER that includes HEADER of a
# library above it must fail to compile, while the same source compiles for
# HIGHER (so the failure comes from the layering, not from the probe).
function(balcora_expect_hidden LOWER HIGHER HEADER)
  set(_source "#include \"${HEADER}\"\nint balcora_probe() { return 0; }\n")
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  foreach(_lib ${LOWER} ${HIGHER})
    balcora_visible_roots(_roots ${_lib})
    try_compile(_compiles SOURCE_FROM_CONTENT probe.cpp "${_source}"
                CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${_roots}"
                LINK_LIBRARIES ${ARGN}
                CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON
                NO_CACHE OUTPUT_VARIABLE _output)
    if(_lib STREQUAL LOWER AND _compiles)
      message(FATAL_ERROR "${LOWER} can include ${HEADER} of ${HIGHER}: the include roots "
                          "no longer keep the layers apart")
    elseif(_lib STREQUAL HIGHER AND NOT _compiles)
      message(FATAL_ERROR "The layering probe does not compile for ${HIGHER}:\n${_output}")
    endif()
  endforeach()
  message(STATUS "Layering: ${LOWER} cannot include ${HEADER}")
endfunction()

# One test program per test folder (PREFIX), and one more for the folder's
# tests that hunt faults (PREFIX_faults): linking a program per test file
# against the same libraries was most of the build. Each test is registered
# with CTest by its own name, and runs in a process of its own as before.
#
#   balcora_tests(PREFIX [FOLDER sub-folder] DEPS libraries... [FAULTS files...]
#                 [THREADS files...])
#
# FAULTS names the files (without _test.cpp) whose tests hunt faults
# (random-bytes loops, damaged files, kill tests, model tests): their tests
# carry the CTest label "faults" and their program is built by the target
# balcora_fault_tests, which the sanitizer build of CI runs.
#
# THREADS names the files whose tests run threads (the server, remote
# sessions, counters): in a ThreadSanitizer build (BALCORA_TSAN) they, and
# only they, make one more program, PREFIX_threads, label "threads", built
# by the target balcora_thread_tests.
#
# The files of a program are compiled in unity batches when
# BALCORA_UNITY_BUILD is on; a test file that cannot share a batch is named
# in BALCORA_UNITY_ALONE.
function(balcora_tests PREFIX)
  cmake_parse_arguments(ARG "" "FOLDER" "DEPS;FAULTS;THREADS" ${ARGN})
  set(_dir "${CMAKE_CURRENT_SOURCE_DIR}")
  if(ARG_FOLDER)
    set(_dir "${_dir}/${ARG_FOLDER}")
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS "${_dir}/*_test.cpp")
  set(_unknown ${ARG_FAULTS})
  set(_plain)
  set(_hunting)
  foreach(_src ${_sources})
    get_filename_component(_stem ${_src} NAME_WE)
    string(REGEX REPLACE "_test$" "" _stem ${_stem})
    if(_stem IN_LIST ARG_FAULTS)
      list(APPEND _hunting ${_src})
      list(REMOVE_ITEM _unknown ${_stem})
    else()
      list(APPEND _plain ${_src})
    endif()
  endforeach()
  if(_unknown)
    message(FATAL_ERROR "balcora_tests(${PREFIX}): no test file for FAULTS ${_unknown}")
  endif()
  set(_threaded)
  foreach(_stem ${ARG_THREADS})
    if(NOT EXISTS "${_dir}/${_stem}_test.cpp")
      message(FATAL_ERROR "balcora_tests(${PREFIX}): no test file for THREADS ${_stem}")
    endif()
    list(APPEND _threaded "${_dir}/${_stem}_test.cpp")
  endforeach()
  if(BALCORA_TSAN AND _threaded)
    _balcora_test_program(${PREFIX}_threads threads ${_threaded} DEPS ${ARG_DEPS})
    add_dependencies(balcora_thread_tests ${PREFIX}_threads)
  endif()
  if(_plain)
    _balcora_test_program(${PREFIX} "" ${_plain} DEPS ${ARG_DEPS})
  endif()
  if(_hunting)
    _balcora_test_program(${PREFIX}_faults faults ${_hunting} DEPS ${ARG_DEPS})
    add_dependencies(balcora_fault_tests ${PREFIX}_faults)
  endif()
  set_property(GLOBAL APPEND PROPERTY BALCORA_TEST_FOLDERS "${_dir}")
endfunction()

# One test program NAME of the given sources, its tests labelled LABEL.
function(_balcora_test_program NAME LABEL)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${NAME} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${NAME} PRIVATE ${ARG_DEPS} balcora_test_support
                        GTest::gtest GTest::gtest_main GTest::gmock)
  # The folders are arrays of the test support (tests/support/test_paths.h):
  # no path of the checkout in the compile line.
  target_compile_definitions(${NAME} PRIVATE
    BALCORA_SOURCE_DIR=balcora_test_source_dir
    BALCORA_FIXTURES_DIR=balcora_test_fixtures_dir
    BALCORA_RESOURCES_DIR=balcora_test_resources_dir
    BALCORA_BINARY_DIR=balcora_test_binary_dir
    BALCORA_TOOLS_DIR=balcora_test_tools_dir)
  target_compile_options(${NAME} PRIVATE -include tests/support/test_paths.h)
  balcora_unity(${NAME})
  set(_labels)
  if(LABEL)
    set(_labels LABELS ${LABEL})
  endif()
  gtest_discover_tests(${NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${_labels})
endfunction()

# Every *_test.cpp under tests/ lies in a folder that balcora_tests builds.
function(balcora_check_every_test_is_built)
  get_property(_folders GLOBAL PROPERTY BALCORA_TEST_FOLDERS)
  file(GLOB_RECURSE _tests CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/*_test.cpp")
  set(_orphans)
  foreach(_test ${_tests})
    get_filename_component(_dir "${_test}" DIRECTORY)
    if(NOT _dir IN_LIST _folders)
      file(RELATIVE_PATH _rel "${PROJECT_SOURCE_DIR}" "${_test}")
      list(APPEND _orphans "${_rel}")
    endif()
  endforeach()
  if(_orphans)
    list(JOIN _orphans "\n  " _list)
    message(FATAL_ERROR "These tests are in no folder that a CMakeLists.txt builds "
                        "(move each beside the tests of the library it tests):\n  ${_list}")
  endif()
endfunction()

# balcora_program(NAME FOLDER DEPS library...): a program whose sources are
# the .cpp files of FOLDER (one folder per program, like a library's).
function(balcora_program NAME FOLDER)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${FOLDER}/*.cpp")
  set_property(GLOBAL APPEND PROPERTY BALCORA_LIBRARY_FOLDERS "${FOLDER}")
  add_executable(${NAME} ${_sources})
  balcora_include_root(_root ${NAME} ${FOLDER})
  target_include_directories(${NAME} PRIVATE "${_root}")
  target_link_libraries(${NAME} PRIVATE ${ARG_DEPS})
  balcora_unity(${NAME})
endfunction()
