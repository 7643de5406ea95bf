# Units of this folder, one line each, by library (see the top-level CMakeLists.txt).
# CW_DIR is this folder. The named texts and the encoding table are read by every layer, so they sit
# below the model.
list(APPEND CW_CORE_SOURCES ${CW_DIR}/ProgramTexts.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/EncodingTable.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/TranslatorStrings.cpp)
