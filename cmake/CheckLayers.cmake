# Fails when a source includes a header of a layer above its own: the table
# below is the order of the folders, each with the folders it may include.
# A file follows the rule of the longest folder that holds it; files outside
# every rule (programs, tests) are not checked, nor are includes that name no
# folder of the tree (system and third-party headers). A rule is
# "folder|what it may include", separated by blanks.
#
#   cmake -DROOT=<tree> [-DSTAMP=<file>] -P CheckLayers.cmake
#
# Run by the build before the platform libraries; STAMP is touched when the
# tree passes, so the check runs again only after a source changed.

cmake_minimum_required(VERSION 3.25)

set(_base "platform/base")
set(_rtl "${_base} platform/rtl")
set(_win "${_rtl} platform/win")
set(_graphics "${_win} platform/graphics")
set(_actions "${_graphics} platform/actions")
set(_forms "${_actions} platform/forms")
set(_controls "${_forms} platform/controls")

set(kv_layer_rules
  "platform/base|${_base}"
  "platform/rtl|${_rtl}"
  "platform/data|${_rtl} platform/data"
  "platform/win|${_win}"
  "platform/graphics|${_graphics}"
  "platform/actions|${_actions}"
  "platform/forms|${_forms}"
  "platform/controls|${_controls}"
  "platform/grid|${_controls} platform/data platform/grid"
  "platform/backend|platform"
  "server|${_rtl} platform/data server"
  "host|platform host"
  "host/kvfa/inproc|platform host server"
  "host/kvfa/net|platform host server/protocol"
  "module|platform host module")
# Include paths that start with one of these are ours and are checked.
set(kv_layer_roots platform server host module apps)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers.cmake: ROOT is not set")
endif()

file(GLOB_RECURSE _files RELATIVE ${ROOT} ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp
     ${ROOT}/server/*.h ${ROOT}/server/*.cpp ${ROOT}/host/*.h ${ROOT}/host/*.cpp
     ${ROOT}/module/*.h ${ROOT}/module/*.cpp)
list(SORT _files)

set(_errors "")
foreach(_file IN LISTS _files)
  # The rule of the longest folder holding the file.
  set(_folder "")
  set(_allowed "")
  foreach(_rule IN LISTS kv_layer_rules)
    string(FIND "${_rule}" "|" _bar)
    string(SUBSTRING "${_rule}" 0 ${_bar} _dir)
    string(LENGTH "${_dir}" _len)
    string(LENGTH "${_folder}" _best)
    string(FIND "${_file}" "${_dir}/" _at)
    if(_at EQUAL 0 AND _len GREATER _best)
      set(_folder "${_dir}")
      math(EXPR _from "${_bar} + 1")
      string(SUBSTRING "${_rule}" ${_from} -1 _allowed)
      string(REPLACE " " ";" _allowed "${_allowed}")
    endif()
  endforeach()
  if(_folder STREQUAL "")
    continue()
  endif()
  file(STRINGS ${ROOT}/${_file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(_line IN LISTS _includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" _inc "${_line}")
    string(REGEX MATCH "^[^/]*" _top "${_inc}")
    if(NOT _top IN_LIST kv_layer_roots)
      continue()
    endif()
    set(_ok FALSE)
    foreach(_dir IN LISTS _allowed)
      string(FIND "${_inc}" "${_dir}/" _at)
      if(_at EQUAL 0)
        set(_ok TRUE)
        break()
      endif()
    endforeach()
    if(NOT _ok)
      string(REPLACE ";" ", " _list "${_allowed}")
      string(APPEND _errors "  ${_file} includes ${_inc} (${_folder} may include only ${_list})\n")
    endif()
  endforeach()
endforeach()

if(NOT _errors STREQUAL "")
  message(FATAL_ERROR "Includes that point from a lower layer to a higher one:\n${_errors}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
