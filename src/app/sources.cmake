# Units of this folder, one line each, by library (see the top-level CMakeLists.txt).
# CW_DIR is this folder.
list(APPEND CW_APP_SOURCES ${CW_DIR}/ProgramTextsWidgets.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/MainUnit.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/InputFormUnit.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/InputFormCatalogue.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/InputFormHandlers.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/FileListEditorUnit.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/AllDragDropUnit.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/MainTimeMode.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/MainLanguage.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/InputFormScripting.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/KeyboardActions.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/MainDocuments.cpp)
