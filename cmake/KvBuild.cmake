# Small helpers shared by every folder's CMakeLists.txt.

# kv_sources(TARGET DIR...): adds every .cpp of the folders to TARGET, so a new
# file needs no edit of any CMakeLists.txt.
function(kv_sources target)
  foreach(dir IN LISTS ARGN)
    file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    target_sources(${target} PRIVATE ${_src})
  endforeach()
endfunction()

# kv_embed_resources(TARGET MODULE FILES...): embeds files (form descriptions,
# bitmaps) into TARGET at build time. Each file registers itself at load time
# under its file name without extension, for the library named MODULE.
function(kv_embed_resources target module)
  set(_out_dir ${CMAKE_BINARY_DIR}/embedded/${target})
  foreach(f IN LISTS ARGN)
    get_filename_component(_abs ${f} ABSOLUTE)
    get_filename_component(_name ${f} NAME)
    set(_cpp ${_out_dir}/${_name}.cpp)
    add_custom_command(
      OUTPUT ${_cpp}
      COMMAND ${CMAKE_COMMAND} -DIN=${_abs} -DOUT=${_cpp} -DMODULE=${module}
              -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
      DEPENDS ${_abs} ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
      COMMENT "Embedding ${_name}")
    target_sources(${target} PRIVATE ${_cpp})
  endforeach()
endfunction()

# kv_embed_folder(TARGET MODULE DIR...): embeds every *.form, *.bmp and *.png of the folders.
function(kv_embed_folder target module)
  foreach(dir IN LISTS ARGN)
    file(GLOB _res CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.form
         ${CMAKE_SOURCE_DIR}/${dir}/*.bmp ${CMAKE_SOURCE_DIR}/${dir}/*.png)
    if(_res)
      kv_embed_resources(${target} ${module} ${_res})
    endif()
  endforeach()
endfunction()

# kv_add_test(NAME [NO_MAIN] LIBS...): one test program from every .cpp of the
# calling folder; each GoogleTest case becomes its own CTest test. NO_MAIN: the
# folder brings its own main().
function(kv_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "NO_MAIN" "" "")
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${ARG_UNPARSED_ARGUMENTS} GTest::gtest GTest::gmock Threads::Threads)
  if(KV_PCH)
    target_precompile_headers(${name} REUSE_FROM kv_test_pch)
  endif()
  if(NOT ARG_NO_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
                       PROPERTIES TIMEOUT 120)
endfunction()

# kv_add_subdirs(): add_subdirectory for every direct child folder that has a
# CMakeLists.txt, so new test or benchmark folders are picked up by themselves.
function(kv_add_subdirs)
  file(GLOB _children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _children)
  foreach(child IN LISTS _children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# kv_library(NAME TYPE DIR...): a library made of every source of the folders.
# A library whose folders hold no source yet still builds (from an empty unit).
function(kv_library name type)
  add_library(${name} ${type})
  kv_sources(${name} ${ARGN})
  get_target_property(_s ${name} SOURCES)
  if(NOT _s)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  kv_precompile_std(${name})
endfunction()

# The standard headers nearly every unit includes, parsed once per target
# instead of once per unit (a large share of a Debug build's time).
set(KV_STD_PCH <algorithm> <cstdint> <functional> <map> <memory> <string> <string_view>
    <utility> <vector>)
function(kv_precompile_std target)
  if(KV_PCH)
    target_precompile_headers(${target} PRIVATE ${KV_STD_PCH})
  endif()
endfunction()

# kv_check_layers(): a target that fails the build when an include points from
# a lower layer to a higher one (the table is in cmake/CheckLayers.cmake). It
# runs again only after a source changed; the libraries build after it.
function(kv_check_layers)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/platform/*.h ${CMAKE_SOURCE_DIR}/platform/*.cpp
       ${CMAKE_SOURCE_DIR}/server/*.h ${CMAKE_SOURCE_DIR}/server/*.cpp
       ${CMAKE_SOURCE_DIR}/host/*.h ${CMAKE_SOURCE_DIR}/host/*.cpp
       ${CMAKE_SOURCE_DIR}/module/*.h ${CMAKE_SOURCE_DIR}/module/*.cpp)
  set(_stamp ${CMAKE_BINARY_DIR}/layers.stamp)
  add_custom_command(
    OUTPUT ${_stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DSTAMP=${_stamp}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    DEPENDS ${_src} ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking that includes follow the layers"
    VERBATIM)
  add_custom_target(kv_layers ALL DEPENDS ${_stamp})
endfunction()
