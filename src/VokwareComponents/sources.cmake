# Units of this folder, one line each, by library (see the top-level CMakeLists.txt).
# CW_DIR is this folder.
list(APPEND CW_CORE_SOURCES ${CW_DIR}/ValEditCommon.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/VokTranslator.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/JclWideStringTranslation.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/JclFileUtilsWide.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/LogFile.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/VokExtTextDraw.cpp)
