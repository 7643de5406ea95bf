# Units of this folder, one line each, by library (see the top-level CMakeLists.txt).
# CW_DIR is this folder.
list(APPEND CW_APP_SOURCES ${CW_DIR}/EditorFormUnit.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/TranslatorFormUnit.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/AskOCRUnit.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/SplitSubtitleUnit.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/SubSettingsUnit.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/SearchUnit.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/StyleOrganizerUnit.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/ColumnEditorUnit.cpp)
list(APPEND CW_WIDGETS_SOURCES ${CW_DIR}/EditorViews.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/EditorTextTools.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/EditorSpellCheck.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/EditorTimingTools.cpp)
