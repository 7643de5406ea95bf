# Holds cmake/CoreLayers.cmake to its word on small made-up source trees: an include of a later core
# folder's header fails (by bare name or with the folder named) and every offender is named; includes of
# the file's own or an earlier folder pass, also when a later folder has a header of the same name, and a
# commented-out include is not an include.
# Run by ctest: cmake -DCW_SOURCE_DIR=<repository> -DCW_WORK_DIR=<scratch folder> -P CoreLayers_test.cmake

set(_check ${CW_SOURCE_DIR}/cmake/CoreLayers.cmake)
file(REMOVE_RECURSE ${CW_WORK_DIR})

# Writes the files of one case ("folder/name|line 1|line 2..." each) and runs the check over them.
function(run_case Name ExpectFailure)
  set(_root ${CW_WORK_DIR}/${Name})
  foreach(_dir platform texts VokwareComponents model)
    file(MAKE_DIRECTORY ${_root}/src/${_dir})
  endforeach()
  foreach(_spec ${ARGN})
    string(REPLACE "|" ";" _parts "${_spec}")
    list(POP_FRONT _parts _file)
    string(REPLACE ";" "\n" _text "${_parts}")
    file(WRITE ${_root}/src/${_file} "${_text}\n")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DCW_LAYERS_ROOT=${_root} -P ${_check}
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  string(REGEX REPLACE "[ \t\r\n]+" " " _said "${_out}${_err}")
  if(ExpectFailure AND _rc EQUAL 0)
    message(FATAL_ERROR "${Name}: the check passed a tree with an upward include")
  elseif(NOT ExpectFailure AND NOT _rc EQUAL 0)
    message(FATAL_ERROR "${Name}: the check failed a tree in order: ${_said}")
  endif()
  set(_said "${_said}" PARENT_SCOPE)
endfunction()

function(expect_named Name Text)
  if(NOT _said MATCHES "${Text}")
    message(FATAL_ERROR "${Name}: the failure does not name ${Text}: ${_said}")
  endif()
endfunction()

# Bare names, resolved by where the header is; two offenders in two folders, both named.
run_case(upward_bare TRUE
  "platform/Graph.cpp|#include \"Graph.h\"|#include \"Subtitles.h\""
  "platform/Graph.h|#pragma once"
  "texts/Texts.cpp|  #  include \"Translator.h\""
  "VokwareComponents/Translator.h|#pragma once"
  "model/Subtitles.h|#pragma once")
expect_named(upward_bare "src/platform/Graph.cpp includes \"Subtitles.h\" of src/model")
expect_named(upward_bare "src/texts/Texts.cpp includes \"Translator.h\" of src/VokwareComponents")
if(_said MATCHES "Graph.h\" of")
  message(FATAL_ERROR "upward_bare: an include of the file's own folder was named: ${_said}")
endif()

# A name with its folder counts even where no such file exists yet.
run_case(upward_with_folder TRUE
  "VokwareComponents/Menu.h|#pragma once|#include \"model/PlayList.h\"")
expect_named(upward_with_folder "src/VokwareComponents/Menu.h includes \"model/PlayList.h\" of src/model")

# Downward includes, a header name that a later folder also has (the file's own one is found first), an
# include in a comment and angle-bracket includes all pass.
run_case(in_order FALSE
  "platform/Log.h|#pragma once"
  "platform/Log.cpp|#include \"Log.h\"|#include <QString>"
  "texts/Texts.cpp|#include \"Log.h\"|// #include \"Subtitles.h\""
  "VokwareComponents/Log.h|#pragma once|#include \"Texts.h\""
  "texts/Texts.h|#pragma once"
  "model/Subtitles.h|#pragma once|#include \"Log.h\"|#include \"texts/Texts.h\"")
