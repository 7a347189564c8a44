# Reads every #include "..." of every driver source under ROOT and fails on
# one that runs against the layers. Bottom to top:
#   0 compat/, include/   1 service/   2 serial/, checks/   3 command/   4 frame/
# A file may include its own folder and any folder of a lower rank; serial/
# and checks/ share a rank and never include each other. The build's include
# roots stop most of these; this also catches a relative "../" include, which
# the compiler resolves beside the file and no include root can stop.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P CheckLayers.cmake")
endif()

set(rank_compat 0)
set(rank_include 0)
set(rank_service 1)
set(rank_serial 2)
set(rank_checks 2)
set(rank_command 3)
set(rank_frame 4)
set(folders compat include service serial checks command frame)

# The top folder of ROOT that a path lies in.
function(folder_of path out)
  file(RELATIVE_PATH relative ${ROOT} ${path})
  string(REGEX MATCH "^[^/]+" first "${relative}")
  set(${out} "${first}" PARENT_SCOPE)
endfunction()

set(faults "")
set(read 0)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE sources ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    math(EXPR read "${read} + 1")
    get_filename_component(here ${source} DIRECTORY)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
      # As the compiler looks: beside the file first, then from the roots,
      # which name a folder of the tree (include/ holds its files at its top).
      if(EXISTS ${here}/${name})
        get_filename_component(target ${here}/${name} ABSOLUTE)
      elseif(EXISTS ${ROOT}/include/${name})
        set(target ${ROOT}/include/${name})
      else()
        set(target ${ROOT}/${name})
      endif()
      folder_of(${target} to)
      if(to STREQUAL folder)
        continue()
      endif()
      file(RELATIVE_PATH shown ${ROOT} ${source})
      # Nothing of the tests, the host side or the tools goes into the driver.
      if(NOT to IN_LIST folders)
        list(APPEND faults "${shown} includes \"${name}\" (outside the driver)")
      elseif(NOT rank_${to} LESS rank_${folder})
        if(NOT (rank_${to} EQUAL 0 AND rank_${folder} EQUAL 0))
          list(APPEND faults "${shown} includes \"${name}\" (${folder}/ may not include ${to}/)")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(read EQUAL 0)
  message(FATAL_ERROR "no driver sources under ${ROOT}")
endif()
if(faults)
  list(JOIN faults "\n  " shown)
  message(FATAL_ERROR "includes against the layers:\n  ${shown}")
endif()
