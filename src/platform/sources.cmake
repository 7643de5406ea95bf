# Units of this folder, one line each, by library (see the top-level CMakeLists.txt).
# CW_DIR is this folder.
list(APPEND CW_CORE_SOURCES ${CW_DIR}/DelphiTypes.h)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/DelphiFormat.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/DelphiMath.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/MemIniFile.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/Colors.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/TextCodec.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/TextStore.cpp)
list(APPEND CW_MEDIA_SOURCES ${CW_DIR}/MediaGraph.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/RegexSearch.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/TypInfo.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/RuntimeNeeds.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/VirtualKeys.cpp)
