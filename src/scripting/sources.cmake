# Units of this folder, one line each, by library (see the top-level CMakeLists.txt).
# CW_DIR is this folder. Only this folder's files include Ruby's headers (RubyApi.h).
list(APPEND CW_APP_SOURCES ${CW_DIR}/RubyEval.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/CWRubyCommon.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/CWRubyInterface.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/CWRubyIntfSubtitles.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/CWRubyIntfSubtitle.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/CWRubyIntfStyle.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/CWRubyIntfStyles.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/CWRubyIntfEditor.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/CWRubyIntfPlayer.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/CWRubyIntfUI.cpp)
list(APPEND CW_APP_SOURCES ${CW_DIR}/CWRubyIntfIntegration.cpp)
