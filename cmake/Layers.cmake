# The layers of the program, bottom first. A layer may use only the layers it
# lists; later subsystems are reached at run time through the window registry.
# Each entry: layer name | source folder (under src/) | the layers it may use.
# The build enforces this (each target sees only the include roots of what it
# links) and the "layers" test checks every #include and every link against it.
set(KELO_LAYERS
  "platform_data|platform/data|"
  "calls|calls|platform_data"
  "platform|platform|platform_data calls"
  "companydb|companydb|platform_data calls"
  "admin|admin|companydb platform platform_data calls"
  "shell_shared|shell/shared|companydb platform platform_data calls"
  "shell|shell|shell_shared companydb platform platform_data calls"
  "masterdata|masterdata|shell shell_shared companydb platform platform_data calls"
  "payables|payables|masterdata shell shell_shared companydb platform platform_data calls"
  "paymentrequests|paymentrequests|payables masterdata shell shell_shared companydb platform platform_data calls"
  "paymentemission|paymentemission|paymentrequests payables masterdata shell shell_shared companydb platform platform_data calls"
  "liquidations|liquidations|paymentemission paymentrequests payables masterdata shell shell_shared companydb platform platform_data calls"
  "einvoicing|einvoicing|liquidations paymentemission paymentrequests payables masterdata shell shell_shared companydb platform platform_data calls"
  "reports|reports|einvoicing liquidations paymentemission paymentrequests payables masterdata shell shell_shared companydb platform platform_data calls"
  "keloup|keloup|platform platform_data calls"
  "app|app|reports einvoicing liquidations paymentemission paymentrequests payables masterdata shell shell_shared companydb platform platform_data calls")

# Reads the table: KELO_LAYER_FOLDERS, and for each layer KELO_USES_<layer>;
# for each folder KELO_LAYER_OF_<folder>.
macro(kelo_read_layers)
  set(KELO_LAYER_FOLDERS "")
  foreach(_entry ${KELO_LAYERS})
    string(REPLACE "|" ";" _parts "${_entry}")
    list(GET _parts 0 _layer)
    list(GET _parts 1 _folder)
    list(GET _parts 2 _uses)
    string(REPLACE " " ";" KELO_USES_${_layer} "${_uses}")
    set(KELO_LAYER_OF_${_folder} ${_layer})
    list(APPEND KELO_LAYER_FOLDERS ${_folder})
  endforeach()
endmacro()

# The layer of a path under src/ ("payables/X.h"): the one whose folder is the
# longest that holds it; "" when none does.
function(kelo_layer_of path out)
  set(best "")
  set(bestlen 0)
  foreach(folder ${KELO_LAYER_FOLDERS})
    string(LENGTH "${folder}" len)
    if(path STREQUAL folder OR path MATCHES "^${folder}/")
      if(len GREATER bestlen)
        set(best ${KELO_LAYER_OF_${folder}})
        set(bestlen ${len})
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Gives a target the include root of its own folder only: <build>/include/<target>/<folder>
# is a link to src/<folder>, so "payables/X.h" keeps working for the target and for
# whatever links it, while a folder the target does not link is not found at all.
function(kelo_expose_folder target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# Writes, for the "layers" test, every kelo_* target's direct links (one line each:
# target|links), read after the whole tree is configured.
function(kelo_write_layer_links file)
  set(out "")
  foreach(entry ${KELO_LAYERS})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 layer)
    set(target kelo_${layer})
    if(layer STREQUAL "app")
      set(target kelo)
    elseif(layer STREQUAL "keloup")
      set(target KeloUp)
    elseif(layer STREQUAL "companydb")
      # The company database is linked whole through an interface target.
      set(target kelo_companydb_lib)
    endif()
    if(TARGET ${target})
      get_target_property(type ${target} TYPE)
      set(links "")
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(l ${target} LINK_LIBRARIES)
        if(l)
          list(APPEND links ${l})
        endif()
      endif()
      get_target_property(l ${target} INTERFACE_LINK_LIBRARIES)
      if(l)
        list(APPEND links ${l})
      endif()
      list(FILTER links INCLUDE REGEX "^kelo_")
      list(REMOVE_DUPLICATES links)
      string(REPLACE ";" " " links "${links}")
      string(APPEND out "${layer}|${links}\n")
    endif()
  endforeach()
  file(WRITE ${file} "${out}")
endfunction()
