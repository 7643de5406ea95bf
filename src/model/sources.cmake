# Units of this folder, one line each, by library (see the top-level CMakeLists.txt).
# CW_DIR is this folder.
list(APPEND CW_CORE_SOURCES ${CW_DIR}/StyleGeneralUnit.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/SubtitleGeneralUnit.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/GlobalUnit.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/SubtitlesIOUnit.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/SSALoaderUnit.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/NativeSubtitleUnit.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/SubtitlePainter.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/SubtitlesUnit.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/SubtitleParserUnit.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/SubtitlesIODispatch.cpp)
list(APPEND CW_CORE_SOURCES ${CW_DIR}/MediaState.cpp)
