# Units of this folder, one line each, by library (see the top-level CMakeLists.txt).
# CW_DIR is this folder.
list(APPEND CW_APP_SOURCES ${CW_DIR}/PlayerFormUnit.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/PlayerPlayTimer.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/PlayerOSD.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/PlayerPictureLayout.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/PlayerVideoWindow.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/PlayerControlUnit.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/MovieConvertUnit.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/PlayListUnit.cpp)
