# The core folders stand in one order, each building only on the ones before it:
#   platform -> texts -> VokwareComponents -> model
# (the platform layer, the named texts, the components, the subtitle model). A file of one of them that
# includes a header of a later one stops the configuration, naming the file and the header, so that a
# change to a higher folder never recompiles or breaks a lower one.
#
# An include is resolved by its name as the compiler resolves it through the include path: a bare name
# ("LogFile.h") is the header of that name in the file's own folder or an earlier one when there is one,
# else the one in a later folder; a name with a folder ("model/GlobalUnit.h") is that folder's.
#
# Included by the top-level CMakeLists.txt once cw_core is defined; also runs as a script (cmake -DCW_LAYERS_ROOT=<tree> -P
# CoreLayers.cmake), which is how tests/cmake/CoreLayers_test.cmake holds the check to its word.

set(CW_CORE_FOLDER_ORDER platform texts VokwareComponents model)

# Fails with FATAL_ERROR listing every include of a later folder's header in the folders of
# CW_CORE_FOLDER_ORDER below Root/src.
function(cw_check_core_layers Root)
  set(_order ${CW_CORE_FOLDER_ORDER})
  list(LENGTH _order _count)
  math(EXPR _last "${_count} - 1")
  set(_faults "")
  foreach(_i RANGE ${_last})
    list(GET _order ${_i} _dir)
    file(GLOB _files ${Root}/src/${_dir}/*.h ${Root}/src/${_dir}/*.cpp)
    list(SORT _files)
    foreach(_f ${_files})
      file(STRINGS ${_f} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
      foreach(_line ${_includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" _name "${_line}")
        set(_target "")
        if(_name MATCHES "^([^/]+)/")
          list(FIND _order "${CMAKE_MATCH_1}" _j)
          if(_j GREATER _i)
            set(_target ${CMAKE_MATCH_1})
          endif()
        else()
          # Found in the file's own folder or an earlier one: that is the header it gets.
          set(_below FALSE)
          foreach(_k RANGE ${_i})
            list(GET _order ${_k} _lower)
            if(EXISTS ${Root}/src/${_lower}/${_name})
              set(_below TRUE)
            endif()
          endforeach()
          if(NOT _below AND _i LESS _last)
            math(EXPR _next "${_i} + 1")
            foreach(_k RANGE ${_next} ${_last})
              list(GET _order ${_k} _higher)
              if(NOT _target AND EXISTS ${Root}/src/${_higher}/${_name})
                set(_target ${_higher})
              endif()
            endforeach()
          endif()
        endif()
        if(_target)
          file(RELATIVE_PATH _rel ${Root} ${_f})
          string(APPEND _faults "\n  ${_rel} includes \"${_name}\" of src/${_target}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(_faults)
    string(REPLACE ";" " -> " _shown "${_order}")
    message(FATAL_ERROR "The core folders build in the order ${_shown}; these files include a header of a "
                        "later folder:${_faults}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT CW_LAYERS_ROOT)
    message(FATAL_ERROR "CoreLayers.cmake as a script needs -DCW_LAYERS_ROOT=<source tree>")
  endif()
  cw_check_core_layers(${CW_LAYERS_ROOT})
else()
  # At configuration, and again at build time whenever a core file changes: the check runs as a script
  # before cw_core is compiled, so an include added to an existing file fails the build that follows.
  cw_check_core_layers(${CMAKE_CURRENT_SOURCE_DIR})
  set(_core_files "")
  foreach(_dir ${CW_CORE_FOLDER_ORDER})
    file(GLOB _files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/${_dir}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/src/${_dir}/*.cpp)
    list(APPEND _core_files ${_files})
  endforeach()
  set(_stamp ${CMAKE_BINARY_DIR}/core_layers.stamp)
  add_custom_command(OUTPUT ${_stamp}
                     COMMAND ${CMAKE_COMMAND} -DCW_LAYERS_ROOT=${CMAKE_CURRENT_SOURCE_DIR} -P ${CMAKE_CURRENT_LIST_FILE}
                     COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
                     DEPENDS ${_core_files} ${CMAKE_CURRENT_LIST_FILE}
                     COMMENT "Checking that the core folders include only their own and earlier folders"
                     VERBATIM)
  add_custom_target(cw_core_layers DEPENDS ${_stamp})
  add_dependencies(cw_core cw_core_layers)
endif()
